#include "module/xml_import/U_DeParaConfereXml.h"

#include "module/framework/Excecao.h"
#include "platform/xml/Node.h"

#include <QDate>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace confere_xml {

namespace {

// The elements the NF-e 4.00 and CT-e 4.00 schemas type as decimals (their
// TDec types), by name, in strcmp order. Two names are decimals only in
// some places: the weights (pesoB, pesoL) under vol, not under veicProd, and
// vPrest everywhere but as the CT-e's service group.
// clang-format off
constexpr const char* kDecimais[] = {
    "adRemCBS", "adRemCBSRet", "adRemCBSReten", "adRemIBS", "adRemIBSRet", "adRemIBSReten", "adRemICMS",
    "adRemICMSDif", "adRemICMSRet", "adRemICMSReten", "nPeso", "pAliqCBS", "pAliqEfet", "pAliqEfetRegCBS",
    "pAliqEfetRegIBSMun", "pAliqEfetRegIBSUF", "pAliqIBSMun", "pAliqIBSUF", "pBCOp", "pBio", "pCBS",
    "pCOFINS", "pCredPres", "pCredPresumido", "pCredSN", "pDevol", "pDif", "pDifCBS", "pDifIBS", "pFCP",
    "pFCPDif", "pFCPST", "pFCPSTRet", "pFCPUFDest", "pFCPUFFim", "pGLP", "pGNi", "pGNn", "pIBSMun", "pIBSUF",
    "pICMS", "pICMSEfet", "pICMSInter", "pICMSInterPart", "pICMSOutraUF", "pICMSRet", "pICMSST", "pICMSSTRet",
    "pICMSUFDest", "pICMSUFFim", "pIPI", "pIS", "pISEspec", "pMVAST", "pOrig", "pPIS", "pRedAdRem",
    "pRedAliq", "pRedBC", "pRedBCEfet", "pRedBCOutraUF", "pRedBCST", "pRedutor", "pST", "pesoB", "pesoL",
    "qBCMono", "qBCMonoDif", "qBCMonoRet", "qBCMonoReten", "qBCProd", "qCarga", "qCom", "qExport", "qLote",
    "qTemp", "qTotAnt", "qTotGer", "qTotMes", "qTotProd", "qTrib", "qUnid", "qVolEmb", "qtdRat", "qtde",
    "unidRat", "vAFRMM", "vAliq", "vAliqProd", "vBC", "vBCCredPres", "vBCEfet", "vBCFCP", "vBCFCPST",
    "vBCFCPSTRet", "vBCFCPUFDest", "vBCIBSCBS", "vBCIRRF", "vBCIS", "vBCOutraUF", "vBCRet", "vBCRetPrev",
    "vBCST", "vBCSTDest", "vBCSTRet", "vBCUFDest", "vBCUFFim", "vCBS", "vCBSEstCred", "vCBSMono",
    "vCBSMonoDif", "vCBSMonoRet", "vCBSMonoReten", "vCIDE", "vCOFINS", "vCSLL", "vCarga", "vCargaAverb",
    "vComp", "vCred", "vCredICMSSN", "vCredPres", "vCredPresCondSus", "vCredPresIBSZFM", "vCredPresumido",
    "vDAR", "vDed", "vDeducao", "vDesc", "vDescCond", "vDescDI", "vDescIncond", "vDespAdu", "vDevTrib",
    "vDif", "vDoc", "vDocFisc", "vDup", "vEncFin", "vEncIni", "vEspecie", "vFCP", "vFCPDif", "vFCPEfet",
    "vFCPST", "vFCPSTRet", "vFCPUFDest", "vFCPUFFim", "vFor", "vFrete", "vIBS", "vIBSEstCred", "vIBSMono",
    "vIBSMonoDif", "vIBSMonoRet", "vIBSMonoReten", "vIBSMun", "vIBSUF", "vICMS", "vICMSDeson", "vICMSDif",
    "vICMSEfet", "vICMSMono", "vICMSMonoDif", "vICMSMonoOp", "vICMSMonoRet", "vICMSMonoReten", "vICMSOp",
    "vICMSOutraUF", "vICMSRet", "vICMSST", "vICMSSTDeson", "vICMSSTDest", "vICMSSTRet", "vICMSSubstituto",
    "vICMSUFDest", "vICMSUFFim", "vICMSUFIni", "vICMSUFRemet", "vII", "vINSS", "vIOF", "vIPI", "vIPIDevol",
    "vIR", "vIRRF", "vIS", "vISS", "vISSQN", "vISSRet", "vItem", "vLiq", "vLiqFor", "vNF", "vNFTot", "vOrig",
    "vOutro", "vPIS", "vPMC", "vPag", "vPart", "vPrest", "vProd", "vRec", "vRetCOFINS", "vRetCSLL", "vRetPIS",
    "vRetPrev", "vST", "vSeg", "vServ", "vTPrest", "vTRec", "vTar", "vTotCBSMonoItem", "vTotDFe", "vTotDed",
    "vTotIBSMonoItem", "vTotTrib", "vTribCBS", "vTribIBSMun", "vTribIBSUF", "vTribRegCBS", "vTribRegIBSMun",
    "vTribRegIBSUF", "vTroco", "vUnCom", "vUnTrib", "vUnid", "vUnit"
};
// clang-format on

constexpr bool Ordenados()
{
    for (std::size_t i = 1; i < std::size(kDecimais); ++i)
        if (std::string_view(kDecimais[i - 1]) >= std::string_view(kDecimais[i]))
            return false;
    return true;
}
static_assert(Ordenados(), "kDecimais must stay in strcmp order for the binary search");

enum class Tipo : unsigned char {
    Nenhum,
    Decimal,
    // Counts typed as digits only (qVol, qSelo).
    Inteiro,
    // The goods' origin (orig), one digit.
    Origem,
    // An ICMS situation (CST of an ICMS group), two digits.
    SituacaoIcms,
    // A Simples Nacional situation (CSOSN), three digits.
    SituacaoSimples,
    // A due date (dVenc), AAAA-MM-DD.
    Data,
    // Earlier layouts' numbers outside the tables: v, p or q followed by a
    // capital, checked when they hold only text.
    DecimalAntigo,
};

bool EhDecimalNomeado(const char* nome)
{
    const auto menor = [](const char* a, const char* b) { return std::strcmp(a, b) < 0; };
    const auto* fim = std::end(kDecimais);
    const auto* achado = std::lower_bound(std::begin(kDecimais), fim, nome, menor);
    return achado != fim && std::strcmp(*achado, nome) == 0;
}

bool Nomeado(const xml::Node& no, const char* nome)
{
    return std::strcmp(no.name(), nome) == 0;
}

// What an element of the information element's tree holds; `profundidade`
// is its depth below that element (1 for its children).
Tipo Classifica(const xml::Node& no, int profundidade)
{
    const char* nome = no.name();
    switch (nome[0]) {
    case 'a':
    case 'n':
    case 'u':
    case 'p':
    case 'q':
    case 'v':
        if (EhDecimalNomeado(nome)) {
            if (nome[0] == 'p' && (std::strcmp(nome, "pesoB") == 0 || std::strcmp(nome, "pesoL") == 0))
                return Nomeado(no.parent(), "vol") ? Tipo::Decimal : Tipo::Nenhum;
            if (profundidade == 1 && std::strcmp(nome, "vPrest") == 0)
                return Tipo::Nenhum;
            return Tipo::Decimal;
        }
        if (std::strcmp(nome, "qVol") == 0 || std::strcmp(nome, "qSelo") == 0)
            return Tipo::Inteiro;
        if (nome[0] != 'a' && nome[0] != 'n' && nome[0] != 'u' && nome[1] >= 'A' && nome[1] <= 'Z')
            return Tipo::DecimalAntigo;
        return Tipo::Nenhum;
    case 'o':
        return std::strcmp(nome, "orig") == 0 ? Tipo::Origem : Tipo::Nenhum;
    case 'C':
        if (std::strcmp(nome, "CSOSN") == 0)
            return Tipo::SituacaoSimples;
        // IPI, PIS and COFINS keep their situation as text; the ICMS one is
        // read as a number.
        return std::strcmp(nome, "CST") == 0 && std::strncmp(no.parent().name(), "ICMS", 4) == 0
                   ? Tipo::SituacaoIcms
                   : Tipo::Nenhum;
    case 'd':
        return std::strcmp(nome, "dVenc") == 0 ? Tipo::Data : Tipo::Nenhum;
    default:
        return Tipo::Nenhum;
    }
}

[[noreturn]] void RecusaValor(const char* tag, int item, const QString& texto)
{
    if (item > 0)
        throw Excecao(QStringLiteral("Valor inválido na tag %1 do item %2: %3")
                          .arg(QString::fromUtf8(tag))
                          .arg(item)
                          .arg(texto));
    throw Excecao(QStringLiteral("Valor inválido na tag %1: %2").arg(QString::fromUtf8(tag), texto));
}

bool SoDigitos(const char* texto, std::size_t minimo, std::size_t maximo)
{
    std::size_t n = 0;
    for (; texto[n]; ++n)
        if (texto[n] < '0' || texto[n] > '9' || n == maximo)
            return false;
    return n >= minimo;
}

bool SoDigitos(const QString& texto, qsizetype minimo, qsizetype maximo)
{
    if (texto.size() < minimo || texto.size() > maximo)
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

template <class Caractere> bool DecimalNaForma(const Caractere* texto, std::size_t tamanho)
{
    std::size_t inteiros = 0, decimais = 0;
    bool ponto = false;
    for (std::size_t i = 0; i < tamanho; ++i) {
        const auto c = texto[i];
        if (c == '.' && !ponto) {
            ponto = true;
        } else if (c >= '0' && c <= '9') {
            ++(ponto ? decimais : inteiros);
        } else {
            return false;
        }
    }
    return inteiros >= 1 && inteiros <= 15 && (!ponto || (decimais >= 1 && decimais <= 10));
}

bool DecimalValido(const char* texto)
{
    return DecimalNaForma(texto, std::strlen(texto));
}

// AAAA-MM-DD of a day that exists.
bool DataValida(const char* texto)
{
    if (std::strlen(texto) != 10 || texto[4] != '-' || texto[7] != '-')
        return false;
    const auto parte = [texto](int inicio, int tamanho) {
        int valor = -1;
        const auto [fim, erro] = std::from_chars(texto + inicio, texto + inicio + tamanho, valor);
        return erro == std::errc() && fim == texto + inicio + tamanho && texto[inicio] != '-' ? valor : -1;
    };
    return QDate::isValid(parte(0, 4), parte(5, 2), parte(8, 2));
}

bool Valido(Tipo tipo, const char* texto)
{
    switch (tipo) {
    case Tipo::Decimal:
    case Tipo::DecimalAntigo:
        return DecimalValido(texto);
    case Tipo::Inteiro:
        return SoDigitos(texto, 1, 15);
    case Tipo::Origem:
        return SoDigitos(texto, 1, 1);
    case Tipo::SituacaoIcms:
        return SoDigitos(texto, 2, 2);
    case Tipo::SituacaoSimples:
        return SoDigitos(texto, 3, 3);
    case Tipo::Data:
        return DataValida(texto);
    case Tipo::Nenhum:
        break;
    }
    return true;
}

// The readers take an element's first text: one that holds more than its
// text would be read as something the issuer's schema never let through.
void ConfereValor(const xml::Node& no, Tipo tipo, int item)
{
    const char* texto = no.rawText();
    if (!Valido(tipo, texto))
        RecusaValor(no.name(), item, QString::fromUtf8(texto));
    if (!no.onlyText())
        RecusaValor(no.name(), item,
                    QString::fromUtf8(texto) + QStringLiteral(" (a tag contém mais que o valor)"));
}

int NumeroItem(const xml::Node& det)
{
    const QString nItem = det.attribute("nItem");
    return SoDigitos(nItem, 1, 3) ? nItem.toInt() : 0;
}

// Every element below the information element, in document order, without
// recursion: a document nested a million levels deep is walked like a flat
// one. `item` is the number of the det being walked (0 outside the items).
void ConfereNumeros(const xml::Node& inf)
{
    int profundidade = 1;
    int item = 0;
    xml::Node no = inf.firstChild();
    while (no) {
        if (profundidade == 1)
            item = Nomeado(no, "det") ? NumeroItem(no) : 0;
        const Tipo tipo = Classifica(no, profundidade);
        xml::Node proximo;
        if (tipo == Tipo::DecimalAntigo) {
            if (!no.firstChild() && !DecimalValido(no.rawText()))
                RecusaValor(no.name(), item, no.text());
            proximo = no.firstChild();
        } else if (tipo != Tipo::Nenhum) {
            // A value holds no elements: nothing below it to walk.
            ConfereValor(no, tipo, item);
        } else {
            proximo = no.firstChild();
        }
        if (proximo) {
            no = proximo;
            ++profundidade;
            continue;
        }
        while (!(proximo = no.nextSibling())) {
            if (--profundidade == 0)
                return;
            no = no.parent();
        }
        no = proximo;
    }
}

// An element's number; the walk has already refused any that is not in the
// schema's decimal form.
double Numero(const xml::Node& no)
{
    double valor = 0;
    const char* texto = no ? no.rawText() : "";
    return LeDecimal(texto, std::strlen(texto), valor) ? valor : 0;
}

void ConfereProtocolo(const xml::Node& raiz, const xml::Node& inf, bool cte)
{
    const xml::Node protocolo = raiz.child(cte ? "protCTe" : "protNFe").child("infProt");
    const QString recusa = RecusaDoProtocolo(protocolo, cte, ChaveDoId(inf.attribute("Id")));
    if (!recusa.isEmpty())
        throw Excecao(recusa);
}

// What an item adds to the invoice's total beside its products: the
// schema's composition of vNF (freight, insurance, other expenses, ST, the
// ST poverty fund, import tax, IPI and returned IPI, less the discount).
// The desonerated ICMS is deducted where the item says so (indDeduzDeson 1);
// where it says nothing, documents before that tag always deducted it and
// later ones never do, so `talvez` keeps it apart for the caller to try both.
struct ComposicaoTotal {
    double acrescimos = 0;
    double talvez = 0;
};

void SomaComposicao(const xml::Node& det, ComposicaoTotal& c)
{
    const xml::Node prod = det.child("prod");
    c.acrescimos += Numero(prod.child("vFrete")) + Numero(prod.child("vSeg")) + Numero(prod.child("vOutro")) -
                    Numero(prod.child("vDesc"));
    const xml::Node imposto = det.child("imposto");
    for (xml::Node grupo = imposto.child("ICMS").firstChild(); grupo; grupo = grupo.nextSibling()) {
        c.acrescimos += Numero(grupo.child("vICMSST")) + Numero(grupo.child("vFCPST"));
        const double desonerado = Numero(grupo.child("vICMSDeson"));
        const xml::Node deduz = grupo.child("indDeduzDeson");
        if (deduz && std::strcmp(deduz.rawText(), "1") == 0)
            c.acrescimos -= desonerado;
        else if (!deduz || !*deduz.rawText())
            c.talvez += desonerado;
    }
    c.acrescimos += Numero(imposto.child("IPI").child("IPITrib").child("vIPI")) +
                    Numero(imposto.child("II").child("vII")) +
                    Numero(det.child("impostoDevol").child("IPI").child("vIPIDevol"));
}

// The schema writes the totals in cents and the items with up to ten
// decimals: beyond one cent the two disagree.
bool Confere(double total, double soma)
{
    return std::fabs(total - soma) <= 0.01 + 1e-9;
}

void ConfereItensNFe(const xml::Node& inf)
{
    double soma = 0;
    int itens = 0;
    ComposicaoTotal composicao;
    for (xml::Node det = inf.child("det"); det; det = det.nextSibling("det")) {
        ++itens;
        soma += Numero(det.child("prod").child("vProd"));
        SomaComposicao(det, composicao);
    }
    if (itens == 0)
        throw Excecao(QStringLiteral("O XML informado não possui itens (det)."));
    const xml::Node totais = inf.child("total").child("ICMSTot");
    const QString total = totais.child("vProd").text();
    if (!Confere(Numero(totais.child("vProd")), soma))
        throw Excecao(
            QStringLiteral("O total dos produtos do XML (vProd %1) não confere com a soma dos itens "
                           "(%2).")
                .arg(total.isEmpty() ? QStringLiteral("ausente") : total, QString::number(soma, 'f', 2)));
    const QString totalNota = totais.child("vNF").text();
    const double nota = Numero(totais.child("vNF"));
    const double semDeduzir = soma + composicao.acrescimos;
    const double deduzindo = semDeduzir - composicao.talvez;
    if (!Confere(nota, semDeduzir) && !Confere(nota, deduzindo))
        throw Excecao(QStringLiteral("O valor total da nota do XML (vNF %1) não confere com a soma dos itens "
                                     "(%2).")
                          .arg(totalNota.isEmpty() ? QStringLiteral("ausente") : totalNota,
                               QString::number(semDeduzir, 'f', 2)));
}

} // namespace

QString RecusaDoProtocolo(const xml::Node& protocolo, bool cte, const QString& chave)
{
    if (!protocolo)
        return {};
    // A protocol stating no status says nothing against the document.
    const QString cStat = protocolo.child("cStat").text().trimmed();
    if (!cStat.isEmpty() && cStat != u"100" && cStat != u"150")
        return QStringLiteral("Documento não autorizado na SEFAZ (") + cStat + QStringLiteral(" - ") +
               protocolo.child("xMotivo").text() + QStringLiteral(")! Chave de acesso: ") + chave;
    const QString chaveProtocolo = protocolo.child(cte ? "chCTe" : "chNFe").text().trimmed();
    if (chaveProtocolo != chave)
        return QStringLiteral("A chave de acesso do protocolo (%1) difere da chave do documento (%2).")
            .arg(chaveProtocolo, chave);
    return {};
}

QString ChaveDoId(const QString& id)
{
    return id.size() > 44 ? id.right(44) : id;
}

bool DecimalValido(const QString& texto)
{
    return DecimalNaForma(texto.utf16(), std::size_t(texto.size()));
}

bool LeDecimal(const char* texto, std::size_t tamanho, double& valor)
{
    const char* fim = texto + tamanho;
    const char* inicio = texto;
    if (inicio != fim && *inicio == '-')
        ++inicio;
    if (inicio == fim || !DecimalNaForma(inicio, std::size_t(fim - inicio)))
        return false;
    double lido = 0;
    // from_chars reads the decimal point whatever the process's locale: a
    // workstation set to pt_BR would have strtod stop at it.
    const auto [resto, erro] = std::from_chars(texto, fim, lido, std::chars_format::fixed);
    if (erro != std::errc() || resto != fim || !std::isfinite(lido))
        return false;
    valor = lido;
    return true;
}

bool LeDecimal(QStringView texto, double& valor)
{
    char c[32];
    const qsizetype n = texto.size();
    if (n == 0 || n > qsizetype(sizeof c))
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = texto[i].unicode();
        if (u > 0x7F)
            return false;
        c[i] = char(u);
    }
    return LeDecimal(c, std::size_t(n), valor);
}

void ConfereDocumento(const xml::Node& raiz, const xml::Node& inf, bool cte)
{
    ConfereProtocolo(raiz, inf, cte);
    const char* numero = cte ? "nCT" : "nNF";
    const QString texto = inf.child("ide").child(numero).text();
    if (!SoDigitos(texto, 1, 9))
        RecusaValor(numero, 0, texto);
    ConfereNumeros(inf);
    if (!cte)
        ConfereItensNFe(inf);
}

} // namespace confere_xml

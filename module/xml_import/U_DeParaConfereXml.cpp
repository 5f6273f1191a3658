#include "module/xml_import/U_DeParaConfereXml.h"

#include "module/framework/Excecao.h"
#include "platform/rtl/CNumber.h"
#include "platform/xml/Node.h"

#include <pugixml.hpp>

#include <QDate>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>

namespace confere_xml {

namespace {

// The walk reads the parser's nodes directly: it meets every element of a
// document on the import's hot path.
using No = pugi::xml_node;

// The elements the NF-e 4.00 and CT-e 4.00 schemas type as decimals (their
// TDec types), by name. Two names are decimals only in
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

enum class Tipo : unsigned char {
    Nenhum,
    Decimal,
    // The weights, decimals under vol only.
    Peso,
    // vPrest, a decimal but as the CT-e's service group.
    Prestacao,
    // Counts typed as digits only (qVol, qSelo).
    Inteiro,
    // The goods' origin (orig), one digit.
    Origem,
    // CST: an ICMS group's situation is two digits; IPI, PIS and COFINS keep
    // theirs as text.
    Situacao,
    // A Simples Nacional situation (CSOSN), three digits.
    SituacaoSimples,
    // A due date (dVenc), AAAA-MM-DD.
    Data,
    // Earlier layouts' numbers outside the table: v, p or q followed by a
    // capital, checked when they hold only text.
    DecimalAntigo,
};

// Equal NUL-ended names, compared here: the walk compares many short ones.
bool Igual(const char* a, const char* b)
{
    for (; *a == *b; ++a, ++b)
        if (!*a)
            return true;
    return false;
}

// Every element name the checks know, found by one hash of the name: the
// walk classifies each element of a 990-item document on the import's hot
// path. The names are kept in the table itself, as three words each, so that
// a look-up reads no memory beside its slot.
class Classificador {
public:
    Classificador()
    {
        for (const char* nome : kDecimais)
            Insere(nome, Tipo::Decimal);
        const std::pair<const char*, Tipo> outros[] = {
            {"pesoB", Tipo::Peso},       {"pesoL", Tipo::Peso},
            {"vPrest", Tipo::Prestacao}, {"qVol", Tipo::Inteiro},
            {"qSelo", Tipo::Inteiro},    {"orig", Tipo::Origem},
            {"CST", Tipo::Situacao},     {"CSOSN", Tipo::SituacaoSimples},
            {"dVenc", Tipo::Data}};
        for (const auto& [nome, tipo] : outros)
            Insere(nome, tipo);
        // The earlier layouts' numbers: v, p or q and a capital.
        for (const char inicial : {'v', 'p', 'q'})
            for (char segunda = 'A'; segunda <= 'Z'; ++segunda)
                Marca(inicial, segunda);
    }

    Tipo Acha(const char* nome) const
    {
        if (!Comeca(nome))
            return Tipo::Nenhum;
        Chave chave;
        if (Le(nome, chave)) {
            for (std::uint32_t i = Hash(chave); m_slots[i].tipo != Tipo::Nenhum; i = (i + 1) & kMascara)
                if (m_slots[i].chave == chave)
                    return m_slots[i].tipo;
        }
        const bool antigo =
            (nome[0] == 'v' || nome[0] == 'p' || nome[0] == 'q') && nome[1] >= 'A' && nome[1] <= 'Z';
        return antigo ? Tipo::DecimalAntigo : Tipo::Nenhum;
    }

private:
    // A name of up to 23 bytes, zero-padded.
    using Chave = std::array<std::uint64_t, 3>;
    struct Slot {
        Chave chave{};
        Tipo tipo = Tipo::Nenhum;
    };
    static constexpr std::uint32_t kTamanho = 512; // twice the names: short probes, 16 KB
    static constexpr std::uint32_t kMascara = kTamanho - 1;

    // The name's bytes gathered word by word, each shifted by a constant:
    // most names end within the first word.
    static bool Le(const char* nome, Chave& chave)
    {
        chave = {};
        for (std::size_t palavra = 0; palavra < chave.size(); ++palavra) {
            std::uint64_t bytes = 0;
            for (std::size_t b = 0; b < 8; ++b) {
                const auto c = static_cast<unsigned char>(nome[palavra * 8 + b]);
                if (!c) {
                    chave[palavra] = bytes;
                    return true;
                }
                bytes |= std::uint64_t(c) << (8 * b);
            }
            chave[palavra] = bytes;
        }
        return false; // 24 bytes or more: no name of the table
    }
    static std::uint32_t Hash(const Chave& c)
    {
        return std::uint32_t(((c[0] ^ (c[1] << 1)) * 0x9E3779B97F4A7C15ull) >> 55); // nine bits
    }
    // Whether some name of the table begins with the name's first two bytes:
    // most elements (cProd, prod, ICMS00, CFOP...) are passed by on them.
    bool Comeca(const char* nome) const
    {
        const unsigned par =
            unsigned(static_cast<unsigned char>(nome[0])) << 8 | static_cast<unsigned char>(nome[1]);
        return m_pares[par / 64] >> (par % 64) & 1;
    }
    void Marca(char a, char b)
    {
        const unsigned par = unsigned(static_cast<unsigned char>(a)) << 8 | static_cast<unsigned char>(b);
        m_pares[par / 64] |= std::uint64_t{1} << (par % 64);
    }
    void Insere(const char* nome, Tipo tipo)
    {
        Marca(nome[0], nome[1]);
        Chave chave;
        Le(nome, chave);
        std::uint32_t i = Hash(chave);
        while (m_slots[i].tipo != Tipo::Nenhum && m_slots[i].chave != chave)
            i = (i + 1) & kMascara;
        m_slots[i] = {chave, tipo};
    }

    std::array<Slot, kTamanho> m_slots{};
    std::array<std::uint64_t, 65536 / 64> m_pares{}; // a bit per pair of bytes, 8 KB
};

// Built with the library: the walk reads it without asking whether it is.
const Classificador kClassificador;

bool Nomeado(const No& no, const char* nome)
{
    return Igual(no.name(), nome);
}

// What an element of the information element's tree holds; `profundidade`
// is its depth below that element (1 for its children).
Tipo Classifica(const No& no, const char* nome, int profundidade)
{
    switch (const Tipo tipo = kClassificador.Acha(nome)) {
    case Tipo::Peso:
        return Nomeado(no.parent(), "vol") ? Tipo::Decimal : Tipo::Nenhum;
    case Tipo::Prestacao:
        return profundidade == 1 ? Tipo::Nenhum : Tipo::Decimal;
    case Tipo::Situacao:
        return std::strncmp(no.parent().name(), "ICMS", 4) == 0 ? tipo : Tipo::Nenhum;
    default:
        return tipo;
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

// A value whose element holds more than it (an element or a second text).
[[noreturn]] void RecusaComposto(const char* tag, int item, const char* texto)
{
    RecusaValor(tag, item, QString::fromUtf8(texto) + QStringLiteral(" (a tag contém mais que o valor)"));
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

bool Digito(char c)
{
    return c >= '0' && c <= '9';
}

// The same on a text that ends at its NUL, in one pass: a run of digits,
// then the point and another run.
bool DecimalValido(const char* texto)
{
    const char* p = texto;
    while (Digito(*p))
        ++p;
    const auto inteiros = std::size_t(p - texto);
    if (inteiros < 1 || inteiros > 15)
        return false;
    if (!*p)
        return true;
    if (*p != '.')
        return false;
    const char* decimais = ++p;
    while (Digito(*p))
        ++p;
    return !*p && p > decimais && p - decimais <= 10;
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
    case Tipo::Situacao:
        return SoDigitos(texto, 2, 2);
    case Tipo::SituacaoSimples:
        return SoDigitos(texto, 3, 3);
    case Tipo::Data:
        return DataValida(texto);
    case Tipo::Nenhum:
    case Tipo::Peso:
    case Tipo::Prestacao:
        break;
    }
    return true;
}

bool TemElemento(const No& no)
{
    for (No c = no.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            return true;
    return false;
}

int NumeroItem(const No& det)
{
    const char* nItem = det.attribute("nItem").value();
    int n = 0;
    return SoDigitos(nItem, 1, 3) && std::from_chars(nItem, nItem + std::strlen(nItem), n).ec == std::errc()
               ? n
               : 0;
}

// An element's number; the walk has already refused any that is not in the
// schema's decimal form.
double Numero(const char* texto)
{
    double valor = 0;
    return LeDecimal(texto, std::strlen(texto), valor) ? valor : 0;
}

void ConfereProtocolo(const xml::Node& raiz, const xml::Node& inf, bool cte)
{
    const xml::Node protocolo = raiz.child(cte ? "protCTe" : "protNFe").child("infProt");
    const QString recusa = RecusaDoProtocolo(protocolo, cte, ChaveDoId(inf.attribute("Id")));
    if (!recusa.isEmpty())
        throw Excecao(recusa);
}

// The schema writes the totals in cents and the items with up to ten
// decimals: beyond one cent the two disagree.
bool Confere(double total, double soma)
{
    return std::fabs(total - soma) <= 0.01 + 1e-9;
}

// The items' sums an NF-e's totals are checked against, gathered as the
// walk passes: of each det what the readers take (the first element of each
// name on the way, as a look-up by name finds it). Beside the products, an
// item adds to vNF the schema's composition: freight, insurance, other
// expenses, ST, the ST poverty fund, import tax, IPI and returned IPI, less
// the discount. The desonerated ICMS is deducted where the item says so
// (indDeduzDeson 1); where it says nothing, documents before that tag always
// deducted it and later ones never do, so `m_talvez` keeps it apart for the
// check to try both.
class SomaItens {
public:
    // `texto` is the element's own text when it is a number of the schema.
    void Visita(const No& no, const char* nome, int profundidade, const char* texto)
    {
        // A group's values lie one level below it: anything higher ends it.
        if (profundidade <= 4)
            FechaGrupo();
        switch (profundidade) {
        case 1:
            m_area = Area::Nada;
            m_det = Igual(nome, "det");
            if (m_det) {
                ++m_itens;
                m_vistos = 0;
            }
            m_total = Primeiro(m_vistosNota, TotalVisto, nome, "total");
            break;
        case 2:
            m_sub = Sub::Nada;
            if (m_det)
                m_area = Primeiro(m_vistos, Prod, nome, "prod")                   ? Area::Prod
                         : Primeiro(m_vistos, Imposto, nome, "imposto")           ? Area::Imposto
                         : Primeiro(m_vistos, ImpostoDevol, nome, "impostoDevol") ? Area::ImpostoDevol
                                                                                  : Area::Nada;
            else
                m_area = m_total && Primeiro(m_vistosNota, ICMSTotVisto, nome, "ICMSTot") ? Area::Totais
                                                                                          : Area::Nada;
            break;
        case 3:
            m_sub = Sub::Nada;
            m_ipiTrib = false;
            VisitaNivel3(no, nome, texto);
            break;
        case 4:
            m_ipiTrib = false;
            if (m_sub == Sub::ICMS) {
                m_grupo = true;
                m_vistosGrupo = 0;
                m_desonerado = 0;
                m_deduz = Deduz::Ausente;
            } else if (m_sub == Sub::IPI) {
                m_ipiTrib = Primeiro(m_vistos, IPITrib, nome, "IPITrib");
            } else if (m_sub == Sub::II && Primeiro(m_vistos, VII, nome, "vII")) {
                m_acrescimos += Numero(texto);
            } else if (m_sub == Sub::IPIDevol && Primeiro(m_vistos, VIPIDevol, nome, "vIPIDevol")) {
                m_acrescimos += Numero(texto);
            }
            break;
        case 5:
            if (m_grupo)
                VisitaGrupo(no, nome, texto);
            else if (m_ipiTrib && Primeiro(m_vistos, VIPI, nome, "vIPI"))
                m_acrescimos += Numero(texto);
            break;
        default:
            break;
        }
    }

    void Confere()
    {
        FechaGrupo();
        if (m_itens == 0)
            throw Excecao(QStringLiteral("O XML informado não possui itens (det)."));
        const QString total = QString::fromUtf8(m_vProd.child_value());
        if (!confere_xml::Confere(Numero(m_vProd.child_value()), m_soma))
            throw Excecao(
                QStringLiteral("O total dos produtos do XML (vProd %1) não confere com a soma dos itens "
                               "(%2).")
                    .arg(total.isEmpty() ? QStringLiteral("ausente") : total,
                         QString::number(m_soma, 'f', 2)));
        const QString totalNota = QString::fromUtf8(m_vNF.child_value());
        const double nota = Numero(m_vNF.child_value());
        const double semDeduzir = m_soma + m_acrescimos;
        const double deduzindo = semDeduzir - m_talvez;
        if (!confere_xml::Confere(nota, semDeduzir) && !confere_xml::Confere(nota, deduzindo))
            throw Excecao(
                QStringLiteral("O valor total da nota do XML (vNF %1) não confere com a soma dos itens "
                               "(%2).")
                    .arg(totalNota.isEmpty() ? QStringLiteral("ausente") : totalNota,
                         QString::number(semDeduzir, 'f', 2)));
    }

private:
    enum class Area : unsigned char { Nada, Prod, Imposto, ImpostoDevol, Totais };
    enum class Sub : unsigned char { Nada, ICMS, IPI, II, IPIDevol };
    enum class Deduz : unsigned char { Ausente, Um, Outro };
    // What a det has shown so far, one bit per element taken.
    enum Visto : unsigned {
        Prod = 1u << 0,
        Imposto = 1u << 1,
        ImpostoDevol = 1u << 2,
        ICMS = 1u << 3,
        IPI = 1u << 4,
        II = 1u << 5,
        DevolIPI = 1u << 6,
        IPITrib = 1u << 7,
        VIPI = 1u << 8,
        VII = 1u << 9,
        VIPIDevol = 1u << 10,
        VProd = 1u << 11,
        VFrete = 1u << 12,
        VSeg = 1u << 13,
        VOutro = 1u << 14,
        VDesc = 1u << 15,
        VICMSST = 1u << 16,
        VFCPST = 1u << 17,
        VICMSDeson = 1u << 18,
        IndDeduzDeson = 1u << 19,
        TotalVisto = 1u << 20,
        ICMSTotVisto = 1u << 21,
        VProdTotal = 1u << 22,
        VNFTotal = 1u << 23,
    };

    static bool Primeiro(unsigned& vistos, unsigned bit, const char* nome, const char* alvo)
    {
        if ((vistos & bit) || !Igual(nome, alvo))
            return false;
        vistos |= bit;
        return true;
    }

    void VisitaNivel3(const No& no, const char* nome, const char* texto)
    {
        switch (m_area) {
        case Area::Prod:
            if (nome[0] != 'v')
                return;
            if (Primeiro(m_vistos, VProd, nome, "vProd"))
                m_soma += Numero(texto);
            else if (Primeiro(m_vistos, VFrete, nome, "vFrete") || Primeiro(m_vistos, VSeg, nome, "vSeg") ||
                     Primeiro(m_vistos, VOutro, nome, "vOutro"))
                m_acrescimos += Numero(texto);
            else if (Primeiro(m_vistos, VDesc, nome, "vDesc"))
                m_acrescimos -= Numero(texto);
            return;
        case Area::Imposto:
            m_sub = Primeiro(m_vistos, ICMS, nome, "ICMS") ? Sub::ICMS
                    : Primeiro(m_vistos, IPI, nome, "IPI") ? Sub::IPI
                    : Primeiro(m_vistos, II, nome, "II")   ? Sub::II
                                                           : Sub::Nada;
            return;
        case Area::ImpostoDevol:
            m_sub = Primeiro(m_vistos, DevolIPI, nome, "IPI") ? Sub::IPIDevol : Sub::Nada;
            return;
        case Area::Totais:
            if (Primeiro(m_vistosNota, VProdTotal, nome, "vProd"))
                m_vProd = no;
            else if (Primeiro(m_vistosNota, VNFTotal, nome, "vNF"))
                m_vNF = no;
            return;
        case Area::Nada:
            return;
        }
    }

    void VisitaGrupo(const No& no, const char* nome, const char* texto)
    {
        if (Primeiro(m_vistosGrupo, VICMSST, nome, "vICMSST") ||
            Primeiro(m_vistosGrupo, VFCPST, nome, "vFCPST"))
            m_acrescimos += Numero(texto);
        else if (Primeiro(m_vistosGrupo, VICMSDeson, nome, "vICMSDeson"))
            m_desonerado = Numero(texto);
        else if (Primeiro(m_vistosGrupo, IndDeduzDeson, nome, "indDeduzDeson"))
            m_deduz = !*no.child_value()             ? Deduz::Ausente
                      : Igual(no.child_value(), "1") ? Deduz::Um
                                                     : Deduz::Outro;
    }

    void FechaGrupo()
    {
        if (!m_grupo)
            return;
        m_grupo = false;
        if (m_deduz == Deduz::Um)
            m_acrescimos -= m_desonerado;
        else if (m_deduz == Deduz::Ausente)
            m_talvez += m_desonerado;
    }

    // The det or total element being walked, and its part.
    bool m_det = false, m_total = false;
    Area m_area = Area::Nada;
    Sub m_sub = Sub::Nada;
    bool m_ipiTrib = false;
    unsigned m_vistos = 0, m_vistosNota = 0;
    // The ICMS group being walked.
    bool m_grupo = false;
    unsigned m_vistosGrupo = 0;
    double m_desonerado = 0;
    Deduz m_deduz = Deduz::Ausente;

    int m_itens = 0;
    double m_soma = 0, m_acrescimos = 0, m_talvez = 0;
    No m_vProd, m_vNF;
};

// Every element below the information element, in document order, in one
// loop: a document nested a million levels deep is walked like a flat one.
class ConfereNumeros : public pugi::xml_tree_walker {
public:
    explicit ConfereNumeros(SomaItens* soma)
        : m_soma(soma)
    {
    }

    // pugixml's own traversal climbs by the parent links: no recursion.
    void Percorre(const xml::Node& inf)
    {
        No(inf.handle()).traverse(*this);
        // The refusal leaves the walk by its answer, not through the
        // parser's library, and is raised once the walk is over.
        if (m_recusa)
            std::rethrow_exception(m_recusa);
    }

    bool for_each(No& no) override
    {
        try {
            Visita(no, depth() + 1);
        } catch (const Excecao&) {
            m_recusa = std::current_exception();
            return false;
        }
        return true;
    }

private:
    void Visita(const No& no, int profundidade)
    {
        // A value whose element held its text first was let through on
        // trust that nothing follows it inside: the walk's next node tells.
        if (m_aberto.nome) {
            if (profundidade > m_aberto.profundidade)
                RecusaComposto(m_aberto.nome, m_aberto.item, m_aberto.texto);
            m_aberto.nome = nullptr;
        }
        // Only elements have a name: text nodes are passed by.
        const char* nome = no.name();
        if (!*nome)
            return;
        if (profundidade == 1)
            m_item = Igual(nome, "det") ? NumeroItem(no) : 0;
        const Tipo tipo = Classifica(no, nome, profundidade);
        const char* texto = "";
        if (tipo == Tipo::DecimalAntigo) {
            if (!TemElemento(no) && !DecimalValido(no.child_value()))
                RecusaValor(nome, m_item, QString::fromUtf8(no.child_value()));
        } else if (tipo != Tipo::Nenhum) {
            texto = Confere(no, nome, tipo, profundidade);
        }
        if (m_soma)
            m_soma->Visita(no, nome, profundidade, tipo == Tipo::Decimal ? texto : "");
    }

    // The element's value checked as the readers take it (its first text)
    // and as the schema types it; one that holds more than its value is
    // refused.
    const char* Confere(const No& no, const char* nome, Tipo tipo, int profundidade)
    {
        // The parser keeps an element's first text in the element itself
        // when the text comes first; whether more follows inside it is
        // known at the next node.
        const char* texto = no.value();
        const bool proprio = *texto;
        bool simples = true;
        if (!proprio) {
            const No filho = no.first_child();
            simples = !filho || ((filho.type() == pugi::node_pcdata || filho.type() == pugi::node_cdata) &&
                                 !filho.next_sibling());
            texto = no.child_value();
        }
        if (!Valido(tipo, texto))
            RecusaValor(nome, m_item, QString::fromUtf8(texto));
        if (!simples)
            RecusaComposto(nome, m_item, texto);
        if (proprio)
            m_aberto = {nome, texto, m_item, profundidade};
        return texto;
    }

    SomaItens* m_soma;
    // The number of the det being walked (0 outside the items).
    int m_item = 0;
    // The value waiting for the next node (no name: none).
    struct Aberto {
        const char* nome = nullptr;
        const char* texto = nullptr;
        int item = 0;
        int profundidade = 0;
    } m_aberto;
    std::exception_ptr m_recusa;
};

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
    // The form is checked and the digits gathered in one pass; the value
    // is their exact quotient, or the whole text read when it is too long
    // for that.
    const char* p = texto;
    const char* fim = texto + tamanho;
    const bool negativo = p != fim && *p == '-';
    p += negativo;
    std::uint64_t digitos = 0;
    const char* inicio = p;
    for (; p != fim && Digito(*p); ++p)
        digitos = digitos * 10 + std::uint64_t(*p - '0');
    const auto inteiros = int(p - inicio);
    int decimais = 0;
    if (inteiros < 1 || inteiros > 15)
        return false;
    if (p != fim) {
        if (*p != '.')
            return false;
        const char* fracao = ++p;
        for (; p != fim && Digito(*p); ++p)
            digitos = digitos * 10 + std::uint64_t(*p - '0');
        decimais = int(p - fracao);
        if (p != fim || decimais < 1 || decimais > 10)
            return false;
    }
    double lido = 0;
    if (!rtl::ExactDecimal(digitos, inteiros + decimais, decimais, lido) &&
        (!rtl::ReadCNumber(texto + negativo, fim, lido) || !std::isfinite(lido)))
        return false;
    valor = negativo ? -lido : lido;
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
    SomaItens soma;
    ConfereNumeros(cte ? nullptr : &soma).Percorre(inf);
    if (!cte)
        soma.Confere();
}

} // namespace confere_xml

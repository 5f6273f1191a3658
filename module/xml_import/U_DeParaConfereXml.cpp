#include "module/xml_import/U_DeParaConfereXml.h"

#include "module/framework/Excecao.h"
#include "platform/xml/Node.h"

#include <cmath>
#include <cstring>

namespace confere_xml {

namespace {

// The number elements of both layouts are named v*, p* and q* followed by a
// capital (vProd, pICMS, qCom, vTPrest); no text element of theirs is.
bool ElementoNumerico(const char* nome)
{
    return (nome[0] == 'v' || nome[0] == 'p' || nome[0] == 'q') && nome[1] >= 'A' && nome[1] <= 'Z';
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

bool SoDigitos(const QString& texto, qsizetype minimo, qsizetype maximo)
{
    if (texto.size() < minimo || texto.size() > maximo)
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Every number element under `no`, depth first; `item` is the number of
// the det being walked (0 outside the items).
void ConfereNumeros(const xml::Node& no, int item)
{
    for (xml::Node filho = no.firstChild(); filho; filho = filho.nextSibling()) {
        const char* nome = filho.name();
        int itemFilho = item;
        if (std::strcmp(nome, "det") == 0)
            itemFilho = filho.attribute("nItem").toInt();
        if (!filho.firstChild()) {
            const QString texto = filho.text();
            if (ElementoNumerico(nome) && !DecimalValido(texto))
                RecusaValor(nome, item, texto);
            // The goods' origin is one digit (it is read as a number).
            if (std::strcmp(nome, "orig") == 0 && !SoDigitos(texto, 1, 1))
                RecusaValor(nome, item, texto);
            continue;
        }
        ConfereNumeros(filho, itemFilho);
    }
}

double Numero(const QString& texto)
{
    return texto.isEmpty() ? 0 : texto.toDouble();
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
    c.acrescimos += Numero(prod.child("vFrete").text()) + Numero(prod.child("vSeg").text()) +
                    Numero(prod.child("vOutro").text()) - Numero(prod.child("vDesc").text());
    const xml::Node imposto = det.child("imposto");
    for (xml::Node grupo = imposto.child("ICMS").firstChild(); grupo; grupo = grupo.nextSibling()) {
        c.acrescimos += Numero(grupo.child("vICMSST").text()) + Numero(grupo.child("vFCPST").text());
        const double desonerado = Numero(grupo.child("vICMSDeson").text());
        const QString deduz = grupo.child("indDeduzDeson").text();
        if (deduz == u"1")
            c.acrescimos -= desonerado;
        else if (deduz.isEmpty())
            c.talvez += desonerado;
    }
    c.acrescimos += Numero(imposto.textAt("IPI/IPITrib/vIPI")) + Numero(imposto.textAt("II/vII")) +
                    Numero(det.textAt("impostoDevol/IPI/vIPIDevol"));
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
        soma += Numero(det.textAt("prod/vProd"));
        SomaComposicao(det, composicao);
    }
    if (itens == 0)
        throw Excecao(QStringLiteral("O XML informado não possui itens (det)."));
    const QString total = inf.textAt("total/ICMSTot/vProd");
    if (!Confere(Numero(total), soma))
        throw Excecao(
            QStringLiteral("O total dos produtos do XML (vProd %1) não confere com a soma dos itens "
                           "(%2).")
                .arg(total.isEmpty() ? QStringLiteral("ausente") : total, QString::number(soma, 'f', 2)));
    const QString totalNota = inf.textAt("total/ICMSTot/vNF");
    const double semDeduzir = soma + composicao.acrescimos;
    const double deduzindo = semDeduzir - composicao.talvez;
    if (!Confere(Numero(totalNota), semDeduzir) && !Confere(Numero(totalNota), deduzindo))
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
    qsizetype inteiros = 0, decimais = 0;
    bool ponto = false;
    for (QChar c : texto) {
        if (c == u'.' && !ponto) {
            ponto = true;
        } else if (c >= u'0' && c <= u'9') {
            ++(ponto ? decimais : inteiros);
        } else {
            return false;
        }
    }
    return inteiros >= 1 && inteiros <= 15 && (!ponto || (decimais >= 1 && decimais <= 10));
}

void ConfereDocumento(const xml::Node& raiz, const xml::Node& inf, bool cte)
{
    ConfereProtocolo(raiz, inf, cte);
    const char* numero = cte ? "nCT" : "nNF";
    const QString texto = inf.child("ide").child(numero).text();
    if (!SoDigitos(texto, 1, 9))
        RecusaValor(numero, 0, texto);
    ConfereNumeros(inf, 0);
    if (!cte)
        ConfereItensNFe(inf);
}

} // namespace confere_xml

/*
 * Builds one invoice's text by appending tagged records to a caller's string, reading the values
 * from the current rows of the source datasets. The exported routines each add one part of the
 * invoice, and the string is never cleared here, so the order of the calls is the order of the
 * records. Below them, two writers frame a record, one from column names and one from ready
 * values, and a small set of helpers picks the fields that a tax code calls for. Fields carry no
 * names in the output, so their place in a list is what gives them meaning. The datasets must
 * already be on the right row; the bill routine alone moves its own.
 */
#include "module/invoice_entry/U_NFe_Layout.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QChar Separador = u'|';
constexpr QChar FimRegistro = u'\r';

// Column reads in these routines go through here and take the row the dataset is on at that
// moment.
QString campo(const db::Dataset& Origem, QStringView Nome)
{
    return Origem.FieldByName(Nome.toString()).AsString();
}

// The tag gets its own separator, so a record without fields still reads as "M|" and the carriage
// return.
void abre(QString& Bloco, QStringView Tag)
{
    Bloco += Tag;
    Bloco += Separador;
}

// Adds the separator after the value, even an empty one, so an empty field keeps its place and the
// later ones don't shift.
void acrescenta(QString& Bloco, const QString& Valor)
{
    // A separator inside the text becomes a blank: "A|B" goes out as "A B|", one field instead of
    // two.
    for (QChar c : Valor)
        Bloco += c == Separador ? u' ' : c;
    Bloco += Separador;
}

// ICMS group fields after orig, by CST. CSTs 40, 41 and 50 are tested as a
// number, the others as the two-character text.
std::initializer_list<QStringView> camposIcms(const QString& Cst)
{
    // The lists are static because an initializer_list returned by value doesn't carry its
    // elements; with automatic storage the caller would walk an array that is already gone. The
    // order inside each list is the order of the fields in the record.
    static const std::initializer_list<QStringView> c00{u"CST", u"modBC", u"vBC", u"pICMS", u"vICMS"};
    static const std::initializer_list<QStringView> c10{u"CST",   u"modBC",   u"vBC",    u"pICMS",
                                                        u"vICMS", u"modBCST", u"pMVast", u"pRedBCST",
                                                        u"vBCST", u"pICMSST", u"vICMSST"};
    static const std::initializer_list<QStringView> c20{u"CST", u"modBC", u"pRedBC",
                                                        u"vBC", u"pICMS", u"vICMS"};
    static const std::initializer_list<QStringView> c30{u"CST",   u"modBCST", u"pMVast", u"pRedBCST",
                                                        u"vBCST", u"pICMSST", u"vICMSST"};
    static const std::initializer_list<QStringView> c40{u"CST"};
    static const std::initializer_list<QStringView> c60{u"CST", u"vBCST", u"vICMSST"};
    static const std::initializer_list<QStringView> c70{u"CST",      u"modBC", u"pRedBC",  u"vBC",
                                                        u"pICMS",    u"vICMS", u"modBCST", u"pMVast",
                                                        u"pRedBCST", u"vBCST", u"pICMSST", u"vICMSST"};
    static const std::initializer_list<QStringView> nenhum{};
    bool numero = false;
    // The conversion must succeed before n counts, and the number test ignores leading zeros, so
    // "040" would match 40. The text tests below need the exact two characters: "0" is not "00".
    const int n = Cst.toInt(&numero);
    if (numero && (n == 40 || n == 41 || n == 50))
        return c40;
    if (Cst == u"00")
        return c00;
    if (Cst == u"10")
        return c10;
    if (Cst == u"20" || Cst == u"51")
        return c20;
    if (Cst == u"30")
        return c30;
    if (Cst == u"60")
        return c60;
    if (Cst == u"70" || Cst == u"90")
        return c70;
    // An unlisted or empty CST adds no fields, which leaves the group record with its tag and
    // orig.
    return nenhum;
}

// Text that isn't a number, the empty string included, gives -1, which matches none of the codes
// tested by the callers.
int cstNumero(const QString& Cst)
{
    bool ok = false;
    const int n = Cst.toInt(&ok);
    return ok ? n : -1;
}

// PIS or COFINS group record and, for CST 99, its "07" record.
void grupoContribuicao(QString& Bloco, const db::Dataset& Item, QChar Letra, const QString& TagColuna,
                       std::initializer_list<QStringView> Colunas)
{
    // Colunas: CST, base, rate, value, quantity base, value per unit.
    const QStringView* c = Colunas.begin();
    // The columns are picked by position, so the caller must pass all six in the order given
    // above. The tag joins the letter and the row's own tag column: Q and "02" give "Q02".
    const QString cst = campo(Item, c[0]);
    const QString tag = QString(Letra) + campo(Item, TagColuna);
    switch (cstNumero(cst)) {
    case 1:
    case 2:
        EscreveRegistro(Bloco, tag, Item, {c[0], c[1], c[2], c[3]});
        break;
    case 3:
        // Taxed by quantity: the quantity base and the value per unit stand where base and rate
        // stand for CST 1 and 2, and the value still comes last. With quantity 10 and 0.50 per
        // unit the record ends in 10|0.50|5.00|.
        EscreveRegistro(Bloco, tag, Item, {c[0], c[4], c[5], c[3]});
        break;
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
        EscreveRegistro(Bloco, tag, Item, {c[0]});
        break;
    case 99:
        // CST and value go first, then base and rate follow in a record of their own, the reverse
        // of the order used for CST 1 and 2.
        EscreveRegistro(Bloco, tag, Item, {c[0], c[3]});
        EscreveRegistro(Bloco, QString(QString(Letra) + u"07"_s), Item, {c[1], c[2]});
        break;
    default:
        // Any other code, or one that isn't a number, leaves a bare tag without even the CST.
        EscreveRegistro(Bloco, tag, Item, {});
    }
}

} // namespace

// Makes the same swap as acrescenta, on a copy, so the length and the caller's text stay as they
// were. The two must agree on the replacement character.
QString ValorCampoNFe(const QString& Valor)
{
    QString r(Valor);
    return r.replace(Separador, u' ');
}

void EscreveRegistro(QString& Bloco, QStringView Tag, const db::Dataset& Origem,
                     std::initializer_list<QStringView> Campos)
{
    abre(Bloco, Tag);
    for (QStringView nome : Campos)
        acrescenta(Bloco, campo(Origem, nome));
    Bloco += FimRegistro;
}

void EscreveRegistroValores(QString& Bloco, QStringView Tag, std::initializer_list<QString> Valores)
{
    abre(Bloco, Tag);
    for (const QString& v : Valores)
        acrescenta(Bloco, v);
    Bloco += FimRegistro;
}

// Numero fills the seventh field of "B" from the argument, between serie and dEmi, instead of from
// a column of the row. Adding or moving an entry shifts the meaning of those after it.
void RegistrosIdentificacao(QString& Bloco, const db::Dataset& NF, qint64 Numero)
{
    EscreveRegistro(Bloco, u"A", NF, {u"versao", u"id"});
    EscreveRegistroValores(Bloco, u"B",
                           {campo(NF, u"cUF"), campo(NF, u"cNF"), campo(NF, u"natOp"), campo(NF, u"indPag"),
                            campo(NF, u"mod"), campo(NF, u"serie"), QString::number(Numero),
                            campo(NF, u"dEmi"), campo(NF, u"dSaiEnt"), campo(NF, u"tpNF"),
                            campo(NF, u"cMunFG"), campo(NF, u"tpImp"), campo(NF, u"tpEmis"),
                            campo(NF, u"cDV"), campo(NF, u"tpAmb"), campo(NF, u"finNFe"),
                            campo(NF, u"procEmi"), campo(NF, u"verProc")});
}

void RegistroReferenciada(QString& Bloco, const db::Dataset& Ref)
{
    // A reference key made of blanks counts as missing, so such a row is identified by its issuer,
    // series and number instead.
    if (!campo(Ref, u"refNFe").trimmed().isEmpty())
        EscreveRegistro(Bloco, u"B13", Ref, {u"refNFe"});
    else
        EscreveRegistro(Bloco, u"B14", Ref, {u"cUF", u"AAMM", u"CNPJ", u"mod", u"serie", u"nNF"});
}

void RegistrosEmitenteDestinatario(QString& Bloco, const db::Dataset& NF)
{
    EscreveRegistro(Bloco, u"C", NF, {u"xNome", u"xFant", u"IE", u"IEST", u"IM", u"CNAE"});
    EscreveRegistro(Bloco, u"C02", NF, {u"CNPJ"});
    EscreveRegistro(
        Bloco, u"C05", NF,
        {u"xLgr", u"nro", u"xCpl", u"xBairro", u"cMun", u"xMun", u"UF", u"CEP", u"cPais", u"xPais", u"fone"});
    EscreveRegistro(Bloco, u"E", NF, {u"xNomedest", u"IEdest", u"ISUF"});
    // The row decides the end of the tag, "02" or "03", while the value comes from CNPJdest in
    // both cases. The temporary QString lives until the call returns, long enough for the view
    // taken of it.
    EscreveRegistro(Bloco, QString(u"E"_s + campo(NF, u"TAG_E02_03")), NF, {u"CNPJdest"});
    EscreveRegistro(Bloco, u"E05", NF,
                    {u"xLgrdest", u"nrodest", u"xCpldest", u"xBairrodest", u"cMundest", u"xMundest",
                     u"UFdest", u"CEPdest", u"cPaisdest", u"xPaisdest", u"fonedest"});
}

void RegistroLocalEntrega(QString& Bloco, const db::Dataset& NF)
{
    EscreveRegistro(Bloco, u"G", NF,
                    {u"CNPJentr", u"xLgrentr", u"nroentr", u"xCplentr", u"xBairroentr", u"cMunentr",
                     u"xMunentr", u"UFentr"});
}

void RegistrosItem(QString& Bloco, const db::Dataset& Item, int Posicao)
{
    EscreveRegistroValores(Bloco, u"H", {QString::number(Posicao), campo(Item, u"infAdProd")});
    EscreveRegistro(Bloco, u"I", Item,
                    {u"cProd", u"cEAN", u"xProd", u"NCM", u"EX_TIPI", u"genero", u"CFOP", u"uCom", u"qCom",
                     u"vUnCom", u"vProd", u"cEANtrib", u"uTrib", u"qTrib", u"vUnTrib", u"vFrete", u"vSeg",
                     u"vDesc"});
    // "M" and "N" carry no fields; they open the groups whose records follow.
    EscreveRegistroValores(Bloco, u"M", {});
    EscreveRegistroValores(Bloco, u"N", {});
    // The group record: orig, then the CST's fields.
    const QString tagN = u"N"_s + campo(Item, u"TAG_N");
    // Written by hand because the field list depends on the CST. For orig 0, CST "00" and TAG_N
    // "02" the record starts N02|0|00| and goes on with modBC, vBC, pICMS and vICMS.
    abre(Bloco, tagN);
    acrescenta(Bloco, campo(Item, u"orig"));
    for (QStringView nome : camposIcms(campo(Item, u"CST")))
        acrescenta(Bloco, campo(Item, nome));
    Bloco += FimRegistro;

    // The IPI group exists just for rows holding exactly "SIM". Tag "07" brings the value plus an
    // "O10" with base and rate; another tag carries the CST alone.
    if (campo(Item, u"CRIA_TAG_O") == u"SIM") {
        EscreveRegistro(Bloco, u"O", Item, {u"clEnq", u"CNPJProd", u"cSelo", u"qSelo", u"cEnq"});
        const QString tagO = u"O"_s + campo(Item, u"TAG_O07_O08");
        if (campo(Item, u"TAG_O07_O08") == u"07") {
            EscreveRegistro(Bloco, tagO, Item, {u"CST_IPI", u"vIPI"});
            EscreveRegistro(Bloco, u"O10", Item, {u"vBCIPI", u"pIPI"});
        } else {
            EscreveRegistro(Bloco, tagO, Item, {u"CST_IPI"});
        }
    }

    EscreveRegistroValores(Bloco, u"Q", {});
    grupoContribuicao(Bloco, Item, u'Q', u"TAG_Q"_s,
                      {u"CST_PIS", u"vBC_PIS", u"pPIS", u"vPIS", u"qBCProd", u"vAliqProd"});
    if (cstNumero(campo(Item, u"CST_PIS")) != 7) {
        EscreveRegistro(Bloco, u"R", Item, {u"vPIS"});
        EscreveRegistro(Bloco, u"R02", Item, {u"vBC_PIS", u"pPIS"});
    }
    EscreveRegistroValores(Bloco, u"S", {});
    grupoContribuicao(
        Bloco, Item, u'S', u"TAG_S"_s,
        {u"CST_CONFINS", u"vBC_COFINS", u"pCOFINS", u"vCOFINS", u"qBCProd_COFINS", u"vAliqProd_COFINS"});
}

void RegistrosTotaisTransporte(QString& Bloco, const db::Dataset& NF, bool Lacre)
{
    EscreveRegistroValores(Bloco, u"W", {});
    EscreveRegistro(Bloco, u"W02", NF,
                    {u"vBC_ICMS", u"vICMS", u"vBCST_ICMS", u"vST", u"vProd", u"vFrete", u"vSeg", u"vDesc",
                     u"vII", u"vIPI", u"vPIS", u"vCOFINS", u"vOutro", u"vNF"});
    EscreveRegistro(Bloco, u"X", NF, {u"modFrete"});
    EscreveRegistro(Bloco, u"X03", NF,
                    {u"xNome_TRANS", u"IE_TRANS", u"xEnder_TRANS", u"UF_TRANS", u"xMun_TRANS"});
    // The column holds its own tag and separator ("X04|" + CNPJ).
    Bloco += campo(NF, u"CPF_CNPJ_TRANS");
    // The column was appended directly since acrescenta would have turned the separator after its
    // tag into a blank. What remains is to close the last field and the record.
    Bloco += Separador;
    Bloco += FimRegistro;
    EscreveRegistro(Bloco, u"X18", NF, {u"placa", u"UF_placa", u"RNTC"});
    EscreveRegistro(Bloco, u"X26", NF, {u"qVol", u"esp", u"marca", u"nVol", u"pesoL", u"pesoB"});
    if (Lacre)
        EscreveRegistro(Bloco, u"X33", NF, {u"nLacre"});
}

void RegistrosFatura(QString& Bloco, db::Dataset& Titulo)
{
    EscreveRegistroValores(Bloco, u"Y", {});
    Titulo.First();
    // Without titles the bill still gets a "Y02" of four empty fields, written as Y02|||||.
    if (Titulo.Eof()) {
        EscreveRegistroValores(Bloco, u"Y02", {QString(), QString(), QString(), QString()});
        return;
    }
    // Must run before the loop, while the dataset is on the first row. Three titles give one "Y02"
    // and three "Y07", and the dataset ends past its last row.
    EscreveRegistro(Bloco, u"Y02", Titulo, {u"NFAT", u"VOrig", u"VDesc", u"VLiq"});
    for (; !Titulo.Eof(); Titulo.Next())
        EscreveRegistro(Bloco, u"Y07", Titulo, {u"NDup", u"DVenc", u"VDup"});
}

void RegistroInformacoes(QString& Bloco, const db::Dataset& NF, const QString& Adicional)
{
    // The two texts are joined with nothing between them, so Adicional has to bring its own
    // leading blank or separator text. Separators in either part become blanks.
    EscreveRegistroValores(Bloco, u"Z", {campo(NF, u"infAdFisco"), campo(NF, u"infCpl") + Adicional});
}

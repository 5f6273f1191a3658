#include "module/xml_import/U_LeGrupoImpostos.h"

#include "platform/xml/Node.h"

#include <cstddef>
#include <cstring>
#include <iterator>

namespace {

// Which outputs a group fills; null leaves the output empty.
struct ColunasICMS {
    const char* grupo;
    const char *aliquota, *base, *valor, *aliquotaST, *baseST, *valorST, *reducao, *reducaoST;
    bool simples; // CSOSN instead of orig + CST
};

constexpr ColunasICMS kGruposNFe[] = {
    {"ICMS00", "pICMS", "vBC", "vICMS", nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {"ICMS10", "pICMS", "vBC", "vICMS", "pICMSST", "vBCST", "vICMSST", nullptr, "pRedBCST", false},
    {"ICMS20", "pICMS", "vBC", "vICMS", nullptr, nullptr, nullptr, "pRedBC", nullptr, false},
    {"ICMS30", nullptr, nullptr, nullptr, "pICMSST", "vBCST", "vICMSST", nullptr, "pRedBCST", false},
    {"ICMS40", nullptr, nullptr, "vICMSDeson", nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {"ICMS51", "pICMS", "vBC", "vICMS", nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {"ICMS60", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {"ICMS70", "pICMS", "vBC", "vICMS", "pICMSST", "vBCST", "vICMSST", "pRedBC", "pRedBCST", false},
    {"ICMS90", "pICMS", "vBC", "vICMS", "pICMSST", "vBCST", "vICMSST", nullptr, "pRedBCST", false},
    {"ICMSSN101", "pCredSN", nullptr, "vCredICMSSN", nullptr, nullptr, nullptr, nullptr, nullptr, true},
    {"ICMSSN201", "pCredSN", nullptr, "vCredICMSSN", nullptr, nullptr, nullptr, nullptr, nullptr, true},
    {"ICMSSN102", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true},
    {"ICMSSN202", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true},
    {"ICMSSN500", nullptr, "vBCSTRet", nullptr, nullptr, "vICMSSTRet", nullptr, nullptr, nullptr, true},
};
constexpr ColunasICMS kGruposNFe310[] = {
    {"ICMS00", "pICMS", "vBC", "vICMS", nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {"ICMS10", "pICMS", "vBC", "vICMS", "pICMSST", "vBCST", "vICMSST", nullptr, nullptr, false},
    {"ICMS20", "pICMS", "vBC", "vICMS", nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {"ICMS30", nullptr, nullptr, nullptr, "pICMSST", "vBCST", "vICMSST", nullptr, nullptr, false},
    {"ICMS40", nullptr, nullptr, "vICMSDeson", nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {"ICMS51", "pICMS", "vBC", "vICMS", nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {"ICMS60", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {"ICMS70", "pICMS", "vBC", "vICMS", "pICMSST", "vBCST", "vICMSST", nullptr, nullptr, false},
    {"ICMS90", "pICMS", "vBC", "vICMS", "pICMSST", "vBCST", "vICMSST", nullptr, nullptr, false},
    {"ICMSPart", "pICMS", "vBC", "vICMS", "pICMSST", "vBCST", "vICMSST", nullptr, nullptr, false},
    {"ICMSST", nullptr, nullptr, nullptr, nullptr, "vBCSTRet", "vICMSSTRet", nullptr, nullptr, false},
    {"ICMSSN101", "pCredSN", nullptr, "vCredICMSSN", nullptr, nullptr, nullptr, nullptr, nullptr, true},
    {"ICMSSN102", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true},
    {"ICMSSN201", "pCredSN", nullptr, "vCredICMSSN", nullptr, nullptr, nullptr, nullptr, nullptr, true},
    {"ICMSSN202", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true},
    {"ICMSSN500", nullptr, "vBCSTRet", nullptr, nullptr, "vICMSSTRet", nullptr, nullptr, nullptr, true},
};
constexpr ColunasICMS kGrupoSN900310 = {"ICMSSN900", "pICMS",   "vBC",   "vICMS", "pICMSST",
                                        "vBCST",     "vICMSST", nullptr, nullptr, true};
constexpr ColunasICMS kGrupoSN900 = {"ICMSSN900", "pICMS",   "vBC",   "vICMS",    "pICMSST",
                                     "vBCST",     "vICMSST", nullptr, "pRedBCST", true};

QString Texto(const xml::Node& no, const char* nome)
{
    return nome ? no.child(nome).text() : QString();
}

QString Situacao(const xml::Node& grupo, bool simples)
{
    return simples ? grupo.child("CSOSN").text() : grupo.child("orig").text() + grupo.child("CST").text();
}

TGrupoICMS Le(const xml::Node& grupo, const ColunasICMS& c, const QString& cst)
{
    TGrupoICMS r;
    r.CST = cst;
    r.Aliquota = Texto(grupo, c.aliquota);
    r.Base = Texto(grupo, c.base);
    r.Valor = Texto(grupo, c.valor);
    r.AliquotaST = Texto(grupo, c.aliquotaST);
    r.BaseST = Texto(grupo, c.baseST);
    r.ValorST = Texto(grupo, c.valorST);
    r.Reducao = Texto(grupo, c.reducao);
    r.ReducaoST = Texto(grupo, c.reducaoST);
    return r;
}

TGrupoImposto LeSimples(const xml::Node& grupo, const char* aliquota, bool completo)
{
    TGrupoImposto r;
    r.CST = grupo.child("CST").text();
    if (completo) {
        r.Aliquota = grupo.child(aliquota).text();
        r.Base = grupo.child("vBC").text();
    }
    return r;
}

// PIS and COFINS share their groups' shapes: Aliq, NT, Outr, Qtde.
TGrupoImposto LeContribuicao(const xml::Node& no, const QString& imposto)
{
    const QByteArray nome = imposto.toUtf8();
    const QByteArray aliquota = "p" + nome;
    const QByteArray valor = "v" + nome;
    struct Forma {
        QByteArray grupo;
        bool aliquotaEBase;
        bool valor;
    };
    const Forma formas[] = {{nome + "Aliq", true, true},
                            {nome + "NT", false, false},
                            {nome + "Outr", true, true},
                            {nome + "Qtde", false, true}};
    for (const Forma& f : formas) {
        const xml::Node grupo = no.child(f.grupo.constData());
        if (!grupo || grupo.child("CST").text().isEmpty())
            continue;
        TGrupoImposto r = LeSimples(grupo, aliquota.constData(), f.aliquotaEBase);
        if (f.valor)
            r.Valor = grupo.child(valor.constData()).text();
        return r;
    }
    return {};
}

} // namespace

namespace {

// The first group of the table with a situation; the last group otherwise.
template <std::size_t N>
TGrupoICMS LePrimeiroGrupoICMS(const xml::Node& icms, const ColunasICMS (&grupos)[N],
                               const ColunasICMS& ultimo)
{
    for (const ColunasICMS& c : grupos) {
        const xml::Node grupo = icms.child(c.grupo);
        if (!grupo)
            continue;
        const QString cst = Situacao(grupo, c.simples);
        if (!cst.isEmpty())
            return Le(grupo, c, cst);
    }
    const xml::Node grupo = icms.child(ultimo.grupo);
    return Le(grupo, ultimo, grupo ? Situacao(grupo, true) : QString());
}

} // namespace

TGrupoICMS leGrupoICMSNFe(const xml::Node& icms)
{
    return LePrimeiroGrupoICMS(icms, kGruposNFe, kGrupoSN900);
}

TGrupoICMS leGrupoICMSNFe310(const xml::Node& icms)
{
    return LePrimeiroGrupoICMS(icms, kGruposNFe310, kGrupoSN900310);
}

namespace {

// NF-e 2.00 has the 3.10 groups, but its ICMS40 states the relieved ICMS in
// vICMS (vICMSDeson came later).
struct GruposNFe200 {
    ColunasICMS grupos[std::size(kGruposNFe310)];
    GruposNFe200()
    {
        std::size_t i = 0;
        for (const ColunasICMS& c : kGruposNFe310) {
            grupos[i] = c;
            if (std::strcmp(c.grupo, "ICMS40") == 0)
                grupos[i].valor = "vICMS";
            ++i;
        }
    }
};

} // namespace

TGrupoICMS leGrupoICMSNFe200(const xml::Node& icms)
{
    static const GruposNFe200 tabela;
    return LePrimeiroGrupoICMS(icms, tabela.grupos, kGrupoSN900310);
}

TGrupoICMS leGrupoICMSCTe(const xml::Node& imp)
{
    TGrupoICMS r;
    const xml::Node icms = imp.child("ICMS");
    // Base, rate, value and base reduction of each group that has them: a
    // reduced base (ICMS20) is the document's vBC, not the service value.
    struct Grupo {
        const char *nome, *reducao, *base, *aliquota, *valor;
    };
    static constexpr Grupo kGrupos[] = {
        {"ICMS00", nullptr, "vBC", "pICMS", "vICMS"},
        {"ICMS20", "pRedBC", "vBC", "pICMS", "vICMS"},
        {"ICMS45", nullptr, nullptr, nullptr, nullptr},
        {"ICMS60", nullptr, nullptr, nullptr, nullptr},
        {"ICMS90", "pRedBC", "vBC", "pICMS", "vICMS"},
        {"ICMSOutraUF", "pRedBCOutraUF", "vBCOutraUF", "pICMSOutraUF", "vICMSOutraUF"},
    };
    const auto texto = [](const xml::Node& g, const char* tag) {
        return tag ? g.child(tag).text() : QString();
    };
    for (const Grupo& c : kGrupos) {
        const xml::Node g = icms.child(c.nome);
        if (!g || g.child("CST").text().isEmpty())
            continue;
        r.CST = g.child("CST").text();
        r.Reducao = texto(g, c.reducao);
        r.Base = texto(g, c.base);
        r.Aliquota = texto(g, c.aliquota);
        r.Valor = texto(g, c.valor);
        const QByteArray n(c.nome);
        if (n == "ICMS60") {
            // The tax withheld by substitution: base, rate and value of it.
            r.BaseST = g.child("vBCSTRet").text();
            r.AliquotaST = g.child("pICMSSTRet").text();
            r.ValorST = g.child("vICMSSTRet").text();
        } else if (n == "ICMS90") {
            r.AliquotaST = r.Reducao;
            r.BaseST = r.Base;
            r.ValorST = g.child("vCred").text();
        }
        return r;
    }
    // A Simples Nacional carrier writes no values, only the group and its
    // own situation (90).
    if (const xml::Node sn = icms.child("ICMSSN"); sn && !sn.child("CST").text().isEmpty())
        r.CST = sn.child("CST").text();
    return r;
}

TGrupoICMS leGrupoICMSCTe200(const xml::Node& imp)
{
    TGrupoICMS r;
    const xml::Node icms = imp.child("ICMS");
    for (const char* nome : {"ICMS00", "ICMS20", "ICMS45", "ICMS60", "ICMS90"}) {
        const xml::Node g = icms.child(nome);
        if (!g || g.child("CST").text().isEmpty())
            continue;
        r.CST = g.child("CST").text();
        const QByteArray n(nome);
        if (n == "ICMS45") {
            r.Aliquota = r.Base = r.Valor = QStringLiteral("0");
        } else if (n != "ICMS60") {
            r.Aliquota = g.child("pICMS").text();
            r.Base = g.child("vBC").text();
            r.Valor = g.child("vICMS").text();
        }
        if (n == "ICMS90") {
            r.AliquotaST = g.child("pRedBC").text();
            r.BaseST = r.Base;
            r.ValorST = g.child("vCred").text();
        }
        return r;
    }
    return r;
}

TGrupoImposto leGrupoIPI(const xml::Node& ipi)
{
    const xml::Node nt = ipi.child("IPINT");
    if (nt && !nt.child("CST").text().isEmpty())
        return LeSimples(nt, nullptr, false);
    const xml::Node trib = ipi.child("IPITrib");
    if (!trib || trib.child("CST").text().isEmpty())
        return {};
    TGrupoImposto r = LeSimples(trib, "pIPI", true);
    r.Valor = trib.child("vIPI").text();
    return r;
}

TGrupoImposto leGrupoPIS(const xml::Node& pis)
{
    return LeContribuicao(pis, QStringLiteral("PIS"));
}

TGrupoImposto leGrupoCOFINS(const xml::Node& cofins)
{
    return LeContribuicao(cofins, QStringLiteral("COFINS"));
}

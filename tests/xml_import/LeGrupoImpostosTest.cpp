#include "module/xml_import/U_LeGrupoImpostos.h"
#include "platform/xml/Document.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

xml::Document Xml(const QString& texto)
{
    return xml::Document::parse(texto);
}

QString Linha(const TGrupoICMS& g)
{
    QStringList l;
    l << g.CST << g.Aliquota << g.Base << g.Valor << g.AliquotaST << g.BaseST << g.ValorST << g.Reducao
      << g.ReducaoST;
    return l.join(u'|');
}

TEST(LeGrupoImpostos, NFeIcmsGroupsFillOnlyTheirOwnColumns)
{
    struct Caso {
        const char16_t* grupo;
        const char16_t* esperado; // CST|rate|base|value|ST rate|ST base|ST value|reduction|ST reduction
    } casos[] = {
        {u"<ICMS00><orig>0</orig><CST>00</CST><vBC>10</vBC><pICMS>12</pICMS><vICMS>1.2</vICMS></ICMS00>",
         u"000|12|10|1.2|||||"},
        {u"<ICMS20><orig>1</orig><CST>20</CST><pRedBC>30</pRedBC><vBC>7</vBC><pICMS>12</pICMS><vICMS>0.84</"
         u"vICMS>"
         u"</ICMS20>",
         u"120|12|7|0.84||||30|"},
        {u"<ICMS30><orig>0</orig><CST>30</CST><pRedBCST>5</pRedBCST><vBCST>20</vBCST><pICMSST>18</pICMSST>"
         u"<vICMSST>3.6</vICMSST><pICMS>99</pICMS></ICMS30>",
         u"030||||18|20|3.6||5"},
        {u"<ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>4</vICMSDeson></ICMS40>", u"040|||4|||||"},
        {u"<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>2</pCredSN><vCredICMSSN>0.2</vCredICMSSN>"
         u"</ICMSSN101>",
         u"101|2||0.2|||||"},
        {u"<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>8</vBCSTRet><vICMSSTRet>1</vICMSSTRet></"
         u"ICMSSN500>",
         u"500||8|||1|||"},
        {u"<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><vBC>5</vBC><pICMS>1</pICMS><vICMS>0.05</vICMS>"
         u"</ICMSSN900>",
         u"900|1|5|0.05|||||"},
        {u"", u"||||||||"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.grupo).toStdString());
        const xml::Document d = Xml(u"<ICMS>"_s + QString::fromUtf16(c.grupo) + u"</ICMS>"_s);
        EXPECT_EQ(Linha(leGrupoICMSNFe(d.root())), QString::fromUtf16(c.esperado));
    }
}

TEST(LeGrupoImpostos, CTeIcms90SpreadsItsValuesOverTheStOutputs)
{
    const xml::Document d = Xml(u"<imp><ICMS><ICMS90><CST>90</CST><pRedBC>10</pRedBC><vBC>50</vBC>"
                                u"<pICMS>12</pICMS><vICMS>6</vICMS><vCred>1</vCred></ICMS90></ICMS></imp>"_s);
    EXPECT_EQ(Linha(leGrupoICMSCTe(d.root())), u"90|12|50|6|10|50|1|10|"_s);
    const xml::Document s = Xml(u"<imp><ICMS><ICMS45><CST>40</CST><vBC>9</vBC></ICMS45></ICMS></imp>"_s);
    EXPECT_EQ(Linha(leGrupoICMSCTe(s.root())), u"40||||||||"_s);
}

TEST(LeGrupoImpostos, IpiPisAndCofinsGroups)
{
    const auto linha = [](const TGrupoImposto& g) {
        QStringList l;
        l << g.CST << g.Aliquota << g.Base << g.Valor;
        return l.join(u'|');
    };
    const xml::Document nt = Xml(u"<IPI><IPINT><CST>53</CST></IPINT></IPI>"_s);
    EXPECT_EQ(linha(leGrupoIPI(nt.root())), u"53|||"_s);
    const xml::Document trib = Xml(u"<IPI><IPITrib><CST>50</CST><vBC>100</vBC><pIPI>10</pIPI><vIPI>10</vIPI>"
                                   u"</IPITrib></IPI>"_s);
    EXPECT_EQ(linha(leGrupoIPI(trib.root())), u"50|10|100|10"_s);
    const xml::Document qtde =
        Xml(u"<PIS><PISQtde><CST>03</CST><qBCProd>2</qBCProd><vPIS>0.4</vPIS></PISQtde></PIS>"_s);
    EXPECT_EQ(linha(leGrupoPIS(qtde.root())), u"03|||0.4"_s);
    const xml::Document outr = Xml(u"<COFINS><COFINSOutr><CST>99</CST><vBC>5</vBC><pCOFINS>3</pCOFINS>"
                                   u"<vCOFINS>0.15</vCOFINS></COFINSOutr></COFINS>"_s);
    EXPECT_EQ(linha(leGrupoCOFINS(outr.root())), u"99|3|5|0.15"_s);
    const xml::Document vazio = Xml(u"<PIS/>"_s);
    EXPECT_EQ(linha(leGrupoPIS(vazio.root())), u"|||"_s);
}

} // namespace

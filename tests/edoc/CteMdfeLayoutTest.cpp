/*
 * Checks the conversion of TX2 text, lines of name=value between incluir and salvar marks, into
 * CT-e and MDF-e XML, and the schema check run on that XML. The cases alter copies of the base
 * texts tx2Cte and tx2Mdfe, either through ComLinha, which swaps or leaves out one line, or
 * through MaisLinhas, which puts lines in just before a given one. What comes out is compared with
 * a whole document, with a fragment, or with the exact error message. Several messages quote TX2
 * line numbers, so they depend on the length and order of the base texts.
 */
#include "platform/edoc/CteLayout.h"
#include "platform/edoc/DocumentCheck.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/MdfeLayout.h"
#include "tests/edoc/CteMdfeTexts.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace cte_mdfe;

// The field names as the database reports them.
QStringList EmMaiusculas(QStringList linhas)
{
    // The list came in by value, so the lines are changed in place without touching the caller's
    // base text.
    for (QString& l : linhas) {
        const qsizetype igual = l.indexOf(u'=');
        // Only the name before the first '=' is raised: "xLgr_119=Rua Um" becomes "XLGR_119=Rua
        // Um", its value intact. Marks such as incluirCTe have no '=' (indexOf gives -1) and keep
        // their case, so the tests vary field names but not group names.
        if (igual > 0)
            l = l.left(igual).toUpper() + l.mid(igual);
    }
    return linhas;
}

// Runs f and gives back the message of the edoc::Error it throws, so a refusal can be compared as
// plain text. The fixed text at the end keeps a conversion that wrongly succeeds from matching any
// expected message. Exceptions of other types are not caught and fail the test by themselves.
std::string Erro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const edoc::Error& e) {
        return e.message().toStdString();
    }
    return "<sem erro>";
}

const char* const xmlCte =
    "<?xml version=\"1.0\"?><CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte Id=\"CTe41261212345"
    "678000199570010000008011000000010\" versao=\"4.00\"><ide><cUF>41</cUF><cCT>00000001</cCT><CFOP>5353<"
    "/CFOP><natOp>PRESTACAO DE SERVICO DE TRANSPORTE</natOp><mod>57</mod><serie>1</serie><nCT>801</nCT><d"
    "hEmi>2026-12-15T08:30:00-03:00</dhEmi><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>2</tpAmb>"
    "<tpCTe>0</tpCTe><procEmi>0</procEmi><verProc>KORDA 1.0</verProc><cMunEnv>4106902</cMunEnv><xMunEnv>C"
    "URITIBA</xMunEnv><UFEnv>PR</UFEnv><modal>01</modal><tpServ>0</tpServ><cMunIni>4106902</cMunIni><xMun"
    "Ini>CURITIBA</xMunIni><UFIni>PR</UFIni><cMunFim>4113700</cMunFim><xMunFim>LONDRINA</xMunFim><UFFim>P"
    "R</UFFim><retira>1</retira><indIEToma>1</indIEToma><toma4><toma>4</toma><CNPJ>55666777000199</CNPJ><"
    "IE>9023456789</IE><xNome>PAGADOR FRETES</xNome><enderToma><xLgr>RUA TRES</xLgr><nro>30</nro><xBairro"
    ">CENTRO</xBairro><cMun>4106902</cMun><xMun>CURITIBA</xMun><CEP>80020000</CEP><UF>PR</UF></enderToma>"
    "</toma4></ide><compl><xObs>ENTREGA PELA MANHA</xObs><ObsCont xCampo=\"PLACA\"><xTexto>ABC1234</xText"
    "o></ObsCont><ObsCont xCampo=\"MOTORISTA\"><xTexto>JOSE DA SILVA</xTexto></ObsCont></compl><emit><CNP"
    "J>12345678000199</CNPJ><IE>1234567890</IE><xNome>MATRIZ</xNome><enderEmit><xLgr>RUA DAS INDUSTRIAS</"
    "xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>4106902</cMun><xMun>CURITIBA</xMun><CEP>80010000</"
    "CEP><UF>PR</UF></enderEmit><CRT>3</CRT></emit><rem><CNPJ>11222333000181</CNPJ><IE>9087654321</IE><xN"
    "ome>ORIGEM</xNome><enderReme><xLgr>RUA UM</xLgr><nro>10</nro><xBairro>CIC</xBairro><cMun>4106902</cM"
    "un><xMun>CURITIBA</xMun><CEP>81290000</CEP><UF>PR</UF></enderReme></rem><dest><CNPJ>98765432000110</"
    "CNPJ><IE>9012345678</IE><xNome>DESTINO LTDA</xNome><enderDest><xLgr>RUA DOIS</xLgr><nro>20</nro><xBa"
    "irro>CENTRO</xBairro><cMun>4113700</cMun><xMun>LONDRINA</xMun><CEP>86010000</CEP><UF>PR</UF></enderD"
    "est></dest><vPrest><vTPrest>1500.50</vTPrest><vRec>1500.50</vRec><Comp><xNome>FRETE PESO</xNome><vCo"
    "mp>1500.50</vComp></Comp></vPrest><imp><ICMS><ICMS00><CST>00</CST><vBC>1500.50</vBC><pICMS>12.00</pI"
    "CMS><vICMS>180.06</vICMS></ICMS00></ICMS></imp><infCTeNorm><infCarga><vCarga>30000.00</vCarga><proPr"
    "ed>CARNE BOVINA</proPred><infQ><cUnid>01</cUnid><tpMed>PESO BRUTO</tpMed><qCarga>20000.0000</qCarga>"
    "</infQ></infCarga><infDoc><infNFe><chave>41261211222333000181550010000012341000012345</chave></infNF"
    "e></infDoc><infModal versaoModal=\"4.00\"><rodo><RNTRC>12345678</RNTRC></rodo></infModal><cobr><fat>"
    "<nFat>801</nFat><vOrig>1500.50</vOrig><vLiq>1500.50</vLiq></fat></cobr></infCTeNorm><infRespTec><CNP"
    "J>12345678000199</CNPJ><xContato>SUPORTE KORDA</xContato><email>suporte@korda.com.br</email><fone>41"
    "33221100</fone></infRespTec></infCte></CTe>";

// The whole text expected from tx2Mdfe. Unlike the CT-e, the manifest comes inside its enviMDFe
// envelope with the idLote, and the infMDFe Id sits one level further down. The totals agree with
// the documents listed: one infCTe and one infNFe, hence qCTe 1 and qNFe 1.
const char* const xmlMdfe =
    "<?xml version=\"1.0\"?><enviMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><idLo"
    "te>7</idLote><MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe Id=\"MDFe41261212345678000"
    "199580010000000071000000070\" versao=\"3.00\"><ide><cUF>41</cUF><tpAmb>2</tpAmb><tpEmit>1</tpEmit><m"
    "od>58</mod><serie>1</serie><nMDF>7</nMDF><cMDF>00000007</cMDF><cDV>0</cDV><modal>1</modal><dhEmi>202"
    "6-12-15T08:30:00-03:00</dhEmi><tpEmis>1</tpEmis><procEmi>0</procEmi><verProc>KORDA 1.0</verProc><UFI"
    "ni>PR</UFIni><UFFim>SP</UFFim><infMunCarrega><cMunCarrega>4106902</cMunCarrega><xMunCarrega>CURITIBA"
    "</xMunCarrega></infMunCarrega></ide><emit><CNPJ>12345678000199</CNPJ><IE>1234567890</IE><xNome>MATRI"
    "Z</xNome><enderEmit><xLgr>RUA DAS INDUSTRIAS</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>4106"
    "902</cMun><xMun>CURITIBA</xMun><CEP>80010000</CEP><UF>PR</UF></enderEmit></emit><infModal versaoModa"
    "l=\"3.00\"><rodo><infANTT><RNTRC>00123456</RNTRC><infCIOT><CIOT>000000001234</CIOT><CNPJ>11222333000"
    "144</CNPJ></infCIOT><valePed><disp><CNPJForn>33444555000166</CNPJForn><CNPJPg>12345678000199</CNPJPg"
    "><nCompra>998877</nCompra><vValePed>85.40</vValePed></disp></valePed><infPag><xNome>PAGADOR</xNome><"
    "CNPJ>11222333000144</CNPJ><Comp><tpComp>02</tpComp><vComp>3000.00</vComp><xComp>FRETE</xComp></Comp>"
    "<vContrato>3000.00</vContrato><indPag>1</indPag><infPrazo><nParcela>001</nParcela><dVenc>2026-12-30<"
    "/dVenc><vParcela>3000.00</vParcela></infPrazo><infBanc><codBanco>341</codBanco><codAgencia>12345</co"
    "dAgencia></infBanc></infPag></infANTT><veicTracao><cInt>TR01</cInt><placa>ABC1234</placa><tara>8000<"
    "/tara><capKG>25000</capKG><condutor><xNome>JOSE DA SILVA</xNome><CPF>12345678901</CPF></condutor><tp"
    "Rod>03</tpRod><tpCar>02</tpCar><UF>PR</UF></veicTracao><veicReboque><cInt>RB02</cInt><placa>DEF5678<"
    "/placa><tara>6000</tara><capKG>30000</capKG><tpCar>02</tpCar><UF>PR</UF></veicReboque></rodo></infMo"
    "dal><infDoc><infMunDescarga><cMunDescarga>3550308</cMunDescarga><xMunDescarga>SAO PAULO</xMunDescarg"
    "a><infCTe><chCTe>41261212345678000199570010000000311000000010</chCTe></infCTe><infNFe><chNFe>4126121"
    "2345678000199550010000000111000000010</chNFe></infNFe></infMunDescarga></infDoc><seg><infResp><respS"
    "eg>1</respSeg></infResp><infSeg><xSeg>SEGURADORA</xSeg><CNPJ>44555666000177</CNPJ></infSeg><nApol>AP"
    "-1</nApol><nAver>AV-1</nAver></seg><prodPred><tpCarga>05</tpCarga><xProd>CARNE BOVINA</xProd><NCM>02"
    "013000</NCM><infLotacao><infLocalCarrega><CEP>80010000</CEP></infLocalCarrega><infLocalDescarrega><C"
    "EP>01310100</CEP></infLocalDescarrega></infLotacao></prodPred><tot><qCTe>1</qCTe><qNFe>1</qNFe><vCar"
    "ga>15000.50</vCarga><cUnid>01</cUnid><qCarga>1000.0001</qCarga></tot><lacres><nLacre>L-001</nLacre><"
    "/lacres><infAdic><infCpl>CARGA REFRIGERADA</infCpl></infAdic></infMDFe></MDFe></enviMDFe>";

TEST(CteMdfeLayoutTest, CteEmCadaGrupoDoEsquemaEmQualquerCaixaDosNomes)
{
    // The three checks complement each other: the exact text pins the layout, the schema shows
    // that this text is itself valid, and the upper-case run shows that field names are matched
    // without regard to case.
    const QString xml = edoc::cteTx2ToXml(TextoTX2(tx2Cte));
    EXPECT_EQ(xml.toStdString(), xmlCte);
    EXPECT_EQ(edoc::cteSchemaError(xml.toUtf8(), false).toStdString(), "");
    // Compared with the same constant and not with the first result, so both spellings are held to
    // the one expected document.
    EXPECT_EQ(edoc::cteTx2ToXml(TextoTX2(EmMaiusculas(tx2Cte))).toStdString(), xmlCte);
}

TEST(CteMdfeLayoutTest, MdfeEmCadaGrupoDoEsquemaEmQualquerCaixaDosNomes)
{
    const QString xml = edoc::mdfeTx2ToXml(TextoTX2(tx2Mdfe));
    EXPECT_EQ(xml.toStdString(), xmlMdfe);
    // An empty message means the schema accepts the document. The check takes the complete
    // envelope, as the converter returns it.
    EXPECT_EQ(edoc::mdfeSchemaError(xml.toUtf8(), false).toStdString(), "");
    EXPECT_EQ(edoc::mdfeTx2ToXml(TextoTX2(EmMaiusculas(tx2Mdfe))).toStdString(), xmlMdfe);
}

// The fields the layouts differ in go where each version put them; the
// newer layout leaves out those it dropped.
TEST(CteMdfeLayoutTest, CadaVersaoDoCtePoeOsCamposNoSeuLeiaute)
{
    // Three fields the 2.00 layout places, put in just before salvarCTe, while the CT-e group is
    // still open. The same text is converted as 4.00 and as 2.00, so the version line alone
    // decides whether they appear.
    const QStringList comDoLeiaute2 = MaisLinhas(tx2Cte, QStringLiteral("salvarCTe"),
                                                 {QStringLiteral("forpag_9=1"), QStringLiteral("toma_36=0"),
                                                  QStringLiteral("pICMSInterPart_679=40.00")});
    // A vehicle and its driver as two groups of their own. CPF occurs in both, and the number
    // after the name tells them apart: CPF_344 ends up in the vehicle's prop, CPF_355 in moto.
    const QStringList veiculo = {QStringLiteral("incluirveic"),    QStringLiteral("placa_334=ABC1234"),
                                 QStringLiteral("tpVeic_339=0"),   QStringLiteral("CPF_344=12345678901"),
                                 QStringLiteral("salvarveic"),     QStringLiteral("incluirmoto"),
                                 QStringLiteral("xNome_354=JOSE"), QStringLiteral("CPF_355=12345678901"),
                                 QStringLiteral("salvarmoto")};
    // One conversion and one fragment to look for; presente says whether the XML must contain it
    // or must lack it.
    struct Caso {
        const char* versao;
        QStringList texto;
        const char* trecho;
        bool presente;
    };
    // The fragments include the neighbouring elements where position matters. forpag_9 is added at
    // the end of the CT-e group, yet under 2.00 it must come out between natOp and mod, so the
    // layout and not the text sets the order. The referenced key also changes group and spelling
    // with the version: chCTE_1414 gives infCteComp with chCTe under 4.00, chCTe_509 gives
    // infCteAnu with chCte under 3.00.
    const Caso casos[] = {
        {"4.00", comDoLeiaute2, "<forPag>", false},
        {"4.00", comDoLeiaute2, "pICMSInterPart", false},
        {"4.00",
         MaisLinhas(tx2Cte, QStringLiteral("salvarCTe"),
                    {QStringLiteral("chCTE_1414=41261212345678000199570010000007991000000010")}),
         "</infCTeNorm><infCteComp><chCTe>41261212345678000199570010000007991000000010</chCTe></infCteComp>",
         true},
        {"3.00",
         MaisLinhas(tx2Cte, QStringLiteral("salvarCTe"),
                    {QStringLiteral("chCTe_509=41261212345678000199570010000007991000000010")}),
         "</infCTeNorm><infCteAnu><chCte>41261212345678000199570010000007991000000010</chCte></infCteAnu>",
         true},
        {"3.00", tx2Cte, "<CRT>", false},
        {"2.00", comDoLeiaute2, "<natOp>PRESTACAO DE SERVICO DE TRANSPORTE</natOp><forPag>1</forPag><mod>",
         true},
        {"2.00", comDoLeiaute2, "<toma03><toma>0</toma></toma03>", true},
        {"2.00", MaisLinhas(tx2Cte, QStringLiteral("incluirInfNFe"), veiculo),
         "<rodo><RNTRC>12345678</RNTRC><veic><placa>ABC1234</placa><tpVeic>0</tpVeic><prop><CPF>12345678901</"
         "CPF>"
         "</prop></veic><moto><xNome>JOSE</xNome><CPF>12345678901</CPF></moto></rodo>",
         true},
    };
    for (const Caso& c : casos) {
        // The version line is replaced last, over whatever the case has already changed, so a
        // single base text serves the three layouts.
        const QString xml = edoc::cteTx2ToXml(TextoTX2(ComLinha(
            c.texto, QStringLiteral("versao_2="), QStringLiteral("versao_2=") + QLatin1String(c.versao))));
        EXPECT_EQ(xml.contains(QLatin1String(c.trecho)), c.presente) << c.versao << " " << c.trecho;
        // Without this, a case expecting absence could pass although the requested version had
        // been ignored. The space before versao keeps the search to an attribute of exactly that
        // name, so versaoModal cannot satisfy it.
        EXPECT_TRUE(xml.contains(QStringLiteral(" versao=\"") + QLatin1String(c.versao) + u'"')) << c.versao;
    }
}

TEST(CteMdfeLayoutTest, SimplesNacionalLevaOCodigo90)
{
    QStringList texto = tx2Cte;
    // Takes out the fields of the normal tax group one at a time; the fourth, vICMS_612, gives its
    // place to indSN_635 below. With none of them left, indSN is what remains to pick the tax
    // group.
    for (const char* campo : {"cst_609=", "vBC_610=", "pICMS_611="})
        texto = ComLinha(texto, QLatin1String(campo), QString());
    const QString xml = edoc::cteTx2ToXml(
        TextoTX2(ComLinha(texto, QStringLiteral("vICMS_612="), QStringLiteral("indSN_635=1"))));
    // The text no longer has a cst_609 line, so the 90 has to come from the converter itself.
    // Looking for the whole ICMS element also shows that no ICMS00 is left beside ICMSSN.
    EXPECT_TRUE(xml.contains(u"<ICMS><ICMSSN><CST>90</CST><indSN>1</indSN></ICMSSN></ICMS>"))
        << xml.toStdString();
    EXPECT_EQ(edoc::cteSchemaError(xml.toUtf8(), false).toStdString(), "");
}

TEST(CteMdfeLayoutTest, TextoForaDoLeiauteEhRecusadoComALinha)
{
    const struct {
        QStringList texto;
        const char* erro;
    } casos[] = {
        {MaisLinhas(tx2Cte, QStringLiteral("salvarCTe"), {QStringLiteral("xyz_999=1")}),
         "Linha 93 do TX2 do CT-e: campo desconhecido no leiaute 4.00 do CT-e: xyz_999"},
        {MaisLinhas(tx2Cte, QStringLiteral("incluirInfNFe"), {QStringLiteral("cUF_5=41")}),
         "Linha 94 do TX2 do CT-e: campo fora de um grupo: cUF_5=41"},
        {MaisLinhas(tx2Cte, QStringLiteral("incluirInfNFe"), {QStringLiteral("incluirfoo")}),
         "Linha 94 do TX2 do CT-e: grupo fora do leiaute do CT-e: incluirfoo"},
        {MaisLinhas(tx2Cte, QStringLiteral("salvarComp"), {QStringLiteral("salvarinfQ")}),
         "Linha 100 do TX2 do CT-e: \"salvarinfQ\" não fecha o grupo aberto."},
        {ComLinha(tx2Cte, QStringLiteral("salvarObsCont"), QString()),
         "TX2 do CT-e incompleto: grupo sem \"salvar\"."},
        {ComLinha(tx2Cte, QStringLiteral("id_3="), QString()), "TX2 do CT-e sem a chave de acesso (id_3)."},
        {ComLinha(tx2Cte, QStringLiteral("versao_2="), QStringLiteral("versao_2=5.00")),
         "TX2 do CT-e de um leiaute desconhecido: versão 5.00."},
        {tx2Cte + QStringList{QStringLiteral("incluirCTe")},
         "Linha 114 do TX2 do CT-e: um segundo CT-e no mesmo texto."},
    };
    // The exception is the whole result here; the converted text is dropped on purpose.
    for (const auto& c : casos)
        EXPECT_EQ(Erro([&] { (void)edoc::cteTx2ToXml(TextoTX2(c.texto)); }), c.erro);
}

TEST(CteMdfeLayoutTest, MdfeSemDocumentoEmPapelNemOutraVersao)
{
    // Paper documents are refused in both forms, as a group (incluirinfCT) and as a total
    // (qCT_70), with one message that ends in the offending line. A group left open is known only
    // when the text ends, so that message has no line number. The last text is well formed but
    // opens no manifest, which is an error and not an empty result.
    const struct {
        QStringList texto;
        const char* erro;
    } casos[] = {
        {MaisLinhas(
             tx2Mdfe, QStringLiteral("salvarinfMunDescarga"),
             {QStringLiteral("incluirinfCT"), QStringLiteral("nCT_52=12"), QStringLiteral("salvarinfCT")}),
         "Linha 58 do TX2 do MDF-e: o leiaute 3.00 do MDF-e não leva CT nem nota fiscal em papel: "
         "incluirinfCT"},
        {MaisLinhas(tx2Mdfe, QStringLiteral("salvarenviMDFe"), {QStringLiteral("qCT_70=1")}),
         "Linha 44 do TX2 do MDF-e: o leiaute 3.00 do MDF-e não leva CT nem nota fiscal em papel: qCT_70=1"},
        {ComLinha(tx2Mdfe, QStringLiteral("versao="), QStringLiteral("versao=1.00")),
         "Linha 4 do TX2 do MDF-e: versão 1.00 do MDF-e não suportada (somente 3.00)."},
        {MaisLinhas(tx2Mdfe, QStringLiteral("salvarlacres"), {QStringLiteral("xyz_999=1")}),
         "Linha 61 do TX2 do MDF-e: campo desconhecido no leiaute 3.00 do MDF-e: xyz_999"},
        {ComLinha(tx2Mdfe, QStringLiteral("salvarinfPrazo"), QString()),
         "TX2 do MDF-e incompleto: grupo sem \"salvar\"."},
        {{QStringLiteral("Formato=tx2")}, "O TX2 não contém nenhum MDF-e."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Erro([&] { (void)edoc::mdfeTx2ToXml(TextoTX2(c.texto)); }), c.erro);
}

// The road modal's group, which the document's schema does not read, is
// checked against the modal's own.
TEST(CteMdfeLayoutTest, FaltaDeCampoRecusadaPeloEsquemaDoDocumentoOuDoModal)
{
    // Converts tx2Cte with one line left out, or replaced when linha is given, and returns the
    // schema's message. The conversion itself must succeed: a missing or malformed value is not
    // its concern, and an edoc::Error thrown there would escape and fail the test.
    const auto cteSem = [](const QString& campo, const QString& linha = QString()) {
        return edoc::cteSchemaError(edoc::cteTx2ToXml(TextoTX2(ComLinha(tx2Cte, campo, linha))).toUtf8(),
                                    false)
            .toStdString();
    };
    const auto mdfeSem = [](const QString& campo) {
        return edoc::mdfeSchemaError(
                   edoc::mdfeTx2ToXml(TextoTX2(ComLinha(tx2Mdfe, campo, QString()))).toUtf8(), false)
            .toStdString();
    };
    // The schema reports the element it met in place of the one it wanted, so the message names
    // nro although xLgr is what is missing. "Linha 1" is a line of the XML, not of the TX2.
    EXPECT_EQ(cteSem(QStringLiteral("xLgr_119=")),
              "Linha 1: Element 'nro': This element is not expected. Expected is ( xLgr ).");
    // Here the field is present with a bad value: "ABC" is neither eight digits nor ISENTO. The
    // prefix shows that the modal's schema found it.
    EXPECT_EQ(cteSem(QStringLiteral("rntrc_305="), QStringLiteral("rntrc_305=ABC")),
              "Modal rodoviário: Linha 1: Element 'RNTRC': [facet 'pattern'] The value 'ABC' is not accepted "
              "by the pattern '[0-9]{8}|ISENTO'.");
    EXPECT_EQ(mdfeSem(QStringLiteral("cMunCarrega_21=")),
              "Linha 1: Element 'xMunCarrega': This element is not expected. Expected is ( cMunCarrega ).");
    // tpRod stands just before tpCar in the tractor's group, so tpCar is the first element out of
    // place once tpRod is gone.
    EXPECT_EQ(
        mdfeSem(QStringLiteral("tpRod_rodo_34=")),
        "Modal rodoviário: Linha 1: Element 'tpCar': This element is not expected. Expected is ( tpRod ).");
}

} // namespace

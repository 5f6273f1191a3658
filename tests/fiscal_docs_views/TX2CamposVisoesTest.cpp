/*
 * Checks, field by field, the TX2 text generated for one outgoing NF-e against lines written out
 * in the tests. The fixture prepares the invoice, its recipient and its order in the test
 * database. A test then adds or changes rows, has the text generated again and cuts out the header
 * or one item. The expected lines also supply the field ids to look for, so one comparison covers
 * value, order, repetition and, for ids added to the filter, absence. Database rows must be in
 * place before generation, since the text is built from them at that moment.
 */
#include "tests/fiscal_docs_mgr/GerenciadorFixture.h"
#include "tests/fiscal_docs_mgr/TX2Auxiliares.h"

#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2.h"

// Failures show the lines as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// An outgoing NF-e 800 of company 1 (MG, layout 4.00, production) to the
// customer entity 50, and what its text carries of the document's and the
// items' own tax, transport and fuel data.
class TX2CamposVisoesTest : public GerenciadorTest {
protected:
    // The base SetUp has to run first because the core is built on the raw pointer from banco. The
    // version and recipient set here are defaults that a test may overwrite before it generates:
    // layout 4.00, and a recipient in MG with indicator 1, so no interstate sharing applies unless
    // a test asks for it.
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        nucleo = std::make_unique<EdocManagerCore>(banco.get(), std::make_unique<TEdocClienteWeb>());
        versao(QStringLiteral("4.00"));
        // The header test expects this municipality code again in CMUNFG_X17, in the withheld
        // transport ICMS group.
        exec(QStringLiteral(
            "UPDATE KORDA_FIS.EMPRESA SET CODIGO_MUNICIPIO = 3170206 WHERE CODIGO_EMPRESA = 1"));
        destino(QStringLiteral("MG"), 1);
        Nota(800, QStringLiteral("P"), 800);
        // The link to order 9500 is what the export test relies on: its containers are matched to
        // the invoice through this order number.
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.NOTA_FISCAL SET NATUREZA_OPERACAO = 'VENDA', FINALIDADE_EMISSAO = 1, "
            "FORMA_PGTO_SEFAZ = '01', SEQUENCIAL_PEDIDO = 9500 WHERE ID_NOTA_FISCAL = 800"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (9500, 1)"));
    }
    void TearDown() override
    {
        // The core was given banco's raw pointer, so it is destroyed before the base class tears
        // its own state down.
        nucleo.reset();
        GerenciadorTest::TearDown();
    }
    // Overwrites the layout version and sets environment 1 for company 1. It may be called again
    // after SetUp, as the 3.10 test does, provided that happens before gera().
    void versao(const QString& v)
    {
        exec(QStringLiteral(
                 "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_XML = '%1', IDENTIFICACAO_AMBIENTE_NFE = 1 "
                 "WHERE CODIGO_EMPRESA = 1")
                 .arg(v));
    }
    // The recipient's state and state-registration indicator.
    void destino(const QString& uf, int indicador)
    {
        // Entity 50 is updated in place, so a second call replaces the first. With UF 'SP' and
        // indicator 9 the sharing fields are expected; with 'SP' and indicator 1 they are not.
        exec(QStringLiteral("UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '98765432000110', UF = '%1', "
                            "IDENTIFICACAO_IE_DESTINATARIO = %2 WHERE ID_ENTIDADE = 50")
                 .arg(uf)
                 .arg(indicador));
    }
    // Item `id` of NF-e 800, number `numero`, with the ICMS code and the
    // further columns given as an SQL SET list.
    void Item(int id, int numero, const QString& cst, const QString& colunas = QString())
    {
        // The fixed values agree with each other: 10 units at 12.5 make the total of 125. The ICMS
        // code is quoted here, so callers pass the bare three digits, such as 010.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, "
                 "CODIGO_PRODUTO, DESCRICAO, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, "
                 "TOTAL_ITEM, ORIGEM, CST_ICMS) VALUES (%1, 800, %2, 'P1', 'CORTE 1', 5101, 'KG', 10, "
                 "12.5, 125, 0, '%3')")
                 .arg(id)
                 .arg(numero)
                 .arg(cst));
        // The list is pasted into the SQL as it stands, so text values need their own quotes, and
        // it must hold no percent marker such as %1, which the following arg() would fill in.
        // Running after the insert, it can also replace a fixed value. An empty list skips the
        // update, as a SET without columns would be invalid SQL.
        if (!colunas.isEmpty())
            exec(QStringLiteral("UPDATE KORDA_NFE.ITEM_NOTA SET %1 WHERE ID_ITEM_NOTA = %2")
                     .arg(colunas)
                     .arg(id));
    }
    // A fresh generator and a fresh TNFe are used per call, so no lines of an earlier call are
    // left in the result. Tests use this to change a row and compare the text before and after.
    QStringList gera()
    {
        TGeradorTX2NFe gerador(*nucleo, {QStringLiteral("Produção"), QString(), false});
        TNFe nfe;
        nfe.id_nota = 800;
        gerador.gerarTX2NFe(nfe);
        return nfe.NFe;
    }
    // The lines of the document before its first item.
    static QStringList cabecalho(const QStringList& l)
    {
        // The match is on the whole line, so a field value that merely contains the word does not
        // end the header. Without any item the full text is returned.
        const qsizetype i = l.indexOf(QStringLiteral("INCLUIRITEM"));
        return i < 0 ? l : l.mid(0, i);
    }
    // The lines of the n-th item (from 1).
    static QStringList item(const QStringList& l, int n)
    {
        qsizetype i = -1;
        for (int k = 0; k < n; ++k)
            i = l.indexOf(QStringLiteral("INCLUIRITEM"), i + 1);
        if (i < 0)
            return {};
        // Both markers are part of the result, hence the + 1: INCLUIRITEM at 40 and SALVARITEM at
        // 90 give 51 lines. The end marker is sought from i onwards so that an earlier item's end
        // is not taken.
        return l.mid(i, l.indexOf(QStringLiteral("SALVARITEM"), i) - i + 1);
    }
    // The lines, in order, whose field id is one of `ids`.
    static QStringList campos(const QStringList& l, const QStringList& ids)
    {
        // The result follows the order of the text, not that of `ids`, and keeps repeated lines,
        // so a field that is written twice or in another place makes a comparison fail. Only the
        // part before the first '=' is compared, without regard to case; a value may itself
        // contain '='.
        QStringList r;
        for (const QString& linha : l)
            if (ids.contains(linha.section(u'=', 0, 0), Qt::CaseInsensitive))
                r << linha;
        return r;
    }
    // Turns expected lines into the filter for campos(), for example "VII_W11=4.00" into
    // "VII_W11". A field with a wrong value is therefore still picked up and shown in the failure,
    // rather than looking absent.
    static QStringList ids(const QStringList& linhas)
    {
        QStringList r;
        for (const QString& linha : linhas)
            r << linha.section(u'=', 0, 0);
        return r;
    }
    std::unique_ptr<EdocManagerCore> nucleo;
};

// Header values come from several tables: the company, the customer, the carrier and the invoice
// itself. One item with plain code 000 is enough, as only the lines before it are compared.
TEST_F(TX2CamposVisoesTest, CabecalhoLevaOsTotaisOTransporteEOsDadosDoEmitenteEDoDestinatario)
{
    Item(8001, 1, QStringLiteral("000"));
    exec(QStringLiteral(
        "UPDATE KORDA_FIS.EMPRESA SET COMPLEMENTO = 'SALA 2', IEST = '0012345' WHERE CODIGO_EMPRESA = 1"));
    // The SUFRAMA number is held by the customer, not the entity, and is reached through
    // ID_ENTIDADE = 50, the invoice's recipient.
    exec(QStringLiteral("INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, ID_ENTIDADE, SUFRAMA) VALUES "
                        "(500, 'CLIENTE DESTINO', 50, '200400029')"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, "
                        "UF, PLACA_VEICULO, UF_PLACA, RNTC) VALUES (61, 'TRANSPORTES', '11222333000144', "
                        "'MG', 'ABC1D23', 'MG', '12345678')"));
    // The QBCMONORETEN pair is filled while the QBCMONORET pair, whose name lacks the final EN, is
    // zero. The first pair is expected in the text and the second is not. The transport figures
    // agree: 12 percent of 200 is 24.
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET SEQUENCIAL_TRANSPORTADORA = 61, VALOR_DESONERACAO_ICMS = 1.5, "
        "VALOR_FCPST = 2, VALOR_FCPSTRET = 3, VALOR_IMPOSTO_IMPORTACAO = 4, VALOR_IPI_DEVOLVIDO = 5, "
        "QUANTIDADE_VOLUMES = 3, ESPECIE_VOLUMES = 'CAIXA', MARCA = 'KORDA', PESO_LIQUIDO = 10.5, PESO_BRUTO "
        "= 12.25, "
        "NUMERO_LACRE = 'L-99', QBCMONORETEN = 100, VICMSMONORETEN = 12.5, QBCMONORET = 0, VICMSMONORET = 0, "
        "TRANSP_VALOR_SERVICO_RETENCAO = 200, TRANSP_BASE_ICMS_RETENCAO = 200, "
        "TRANSP_ALIQUOTA_ICMS_RETENCAO = 12, TRANSP_VALOR_ICMS_RETENCAO = 24, TRANSP_CFOP_RETENCAO = 5353 "
        "WHERE ID_NOTA_FISCAL = 800"));
    // The lines stand in the order in which the text writes them, which is part of the check. So
    // are the decimals: two for amounts, four for the monophase quantity and the transport rate,
    // three for weights and none for the volume count.
    const QStringList esperado = {
        QStringLiteral("XCPL_C08=SALA 2"),
        QStringLiteral("IEST_C18=0012345"),
        QStringLiteral("ISUF_E18=200400029"),
        QStringLiteral("VICMSDESON_W04A=1.50"),
        QStringLiteral("VFCPST_W06A=2.00"),
        QStringLiteral("VFCPSTRET_W06B=3.00"),
        QStringLiteral("QBCMONORETEN_W06C1=100.0000"),
        QStringLiteral("VICMSMONORETEN_W06D=12.50"),
        QStringLiteral("VII_W11=4.00"),
        QStringLiteral("VIPIDEVOL_W12A=5.00"),
        QStringLiteral("RNTC_X21=12345678"),
        QStringLiteral("QVOL_X27=3"),
        QStringLiteral("ESP_X28=CAIXA"),
        QStringLiteral("MARCA_X29=KORDA"),
        QStringLiteral("PESOL_X31=10.500"),
        QStringLiteral("PESOB_X32=12.250"),
        QStringLiteral("NLACRE_X34=L-99"),
        QStringLiteral("VSERV_X12=200.00"),
        QStringLiteral("VBCRET_X13=200.00"),
        QStringLiteral("PICMSRET_X14=12.0000"),
        QStringLiteral("VICMSRET_X15=24.00"),
        QStringLiteral("CFOP_X16=5353"),
        QStringLiteral("CMUNFG_X17=3170206"),
    };
    // The zero monophase totals of an NF-e without a monophase item are left out.
    EXPECT_EQ(campos(cabecalho(gera()), ids(esperado) << QStringLiteral("QBCMONORET_W06D1")
                                                      << QStringLiteral("VICMSMONORET_W06E")),
              esperado);

    // Without withheld transport ICMS none of its fields.
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET TRANSP_VALOR_ICMS_RETENCAO = 0 WHERE ID_NOTA_FISCAL = 800"));
    // The base of 200, the rate of 12 and CFOP 5353 are still stored. The zero amount alone is
    // what removes the whole group, including the municipality code.
    EXPECT_EQ(campos(cabecalho(gera()), {QStringLiteral("VSERV_X12"), QStringLiteral("VBCRET_X13"),
                                         QStringLiteral("PICMSRET_X14"), QStringLiteral("VICMSRET_X15"),
                                         QStringLiteral("CFOP_X16"), QStringLiteral("CMUNFG_X17")}),
              QStringList());
}

// The figures can be followed by hand: 2 percent of 125 is 2.50 for the poverty fund, and 18 less
// 12 leaves 6 percent of 125, which is 7.50. With 100 percent going to the destination, the origin
// state's share is zero, yet it is still written as 0.00 in both header and item.
TEST_F(TX2CamposVisoesTest, ConsumidorFinalDeOutroEstadoLevaAPartilhaNoCabecalhoENoItem)
{
    destino(QStringLiteral("SP"), 9);
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET VALOR_COMBATE_POBREZA = 2.5, "
        "VALOR_ICMS_INTER_UF_DESTINO = 7.5, VALOR_ICMS_INTER_UF_REM = 0 WHERE ID_NOTA_FISCAL = "
        "800"));
    // One base column supplies both VBCUFDEST_NA03 and VBCFCPUFDEST_NA04, each expected as 125.00.
    Item(8001, 1, QStringLiteral("000"),
         QStringLiteral("BASE_CALCULO_ICMS_UF_DESTINO = 125, PERCENTUAL_COMBATE_POBREZA = 2, "
                        "ALIQ_ICMS_INTERNA_UF_DESTINO = 18, ALIQUOTA_ICMS_INTER = 12, "
                        "PERCENTUAL_ICMS_INTER_PART = 100, VALOR_COMBATE_POBREZA = 2.5, "
                        "VALOR_ICMS_INTER_UF_DESTINO = 7.5, VALOR_ICMS_INTER_UF_REM = 0"));
    const QStringList tx2 = gera();
    const QStringList cab = {QStringLiteral("VFCPUFDEST_W04C=2.50"), QStringLiteral("VICMSUFDEST_W04E=7.50"),
                             QStringLiteral("VICMSUFREMET_W04G=0.00")};
    EXPECT_EQ(campos(cabecalho(tx2), ids(cab)), cab);
    const QStringList itens = {
        QStringLiteral("VBCUFDEST_NA03=125.00"),  QStringLiteral("VBCFCPUFDEST_NA04=125.00"),
        QStringLiteral("PFCPUFDEST_NA05=2.0000"), QStringLiteral("PICMSUFDEST_NA07=18.0000"),
        QStringLiteral("PICMSINTER_NA09=12.00"),  QStringLiteral("PICMSINTERPART_NA11=100.0000"),
        QStringLiteral("VFCPUFDEST_NA13=2.50"),   QStringLiteral("VICMSUFDEST_NA15=7.50"),
        QStringLiteral("VICMSUFREMET_NA17=0.00"),
    };
    EXPECT_EQ(campos(item(tx2, 1), ids(itens)), itens);

    // A recipient with a state registration shares nothing.
    destino(QStringLiteral("SP"), 1);
    // The item keeps its sharing columns, so their absence from the text now depends on the
    // recipient's indicator alone, the state still being SP.
    EXPECT_EQ(campos(item(gera(), 1), ids(itens)), QStringList());
}

// One item per row: its ICMS code, its columns and the lines the text then
// carries of the named fields (an id not among the lines must not be written).
struct CasoItem {
    // Printed when the row fails, since all rows run inside one test and the loop index alone
    // would say little.
    const char* caso;
    const char* cst;
    // A SET list in the form Item() takes, with text values already quoted.
    const char* colunas;
    // Must follow the order of the generated text, because campos() returns lines in that order.
    // An empty list means that none of the ids in `ausentes` may appear.
    std::vector<const char*> linhas;
    // Bare field ids without '='. The default lets a row leave this out when it has nothing to
    // exclude.
    std::vector<const char*> ausentes = {};
};

// The literals are read as Latin-1, so they should stay plain ASCII; an accented letter in a UTF-8
// source would come out as two wrong characters.
QStringList textos(const std::vector<const char*>& v)
{
    QStringList r;
    for (const char* t : v)
        r << QString::fromLatin1(t);
    return r;
}

// All rows become items of the same invoice and share one generated text. Settings made on the
// invoice or the database therefore apply to every row, and the rows differ only in their ICMS
// code and columns.
TEST_F(TX2CamposVisoesTest, CamposDoItemPorSituacaoTributaria)
{
    teste::vigenciaNotaTecnica(*banco, QStringLiteral("2023.004"), QStringLiteral("1.11"), -1);
    teste::vigenciaNotaTecnica(*banco, QStringLiteral("2019.001"), QStringLiteral("1.62"), -1);
    teste::vigenciaNotaTecnica(*banco, QStringLiteral("2020.005"), QStringLiteral("1"), -1);
    // This invoice-level code is what the reduced deferral row expects in CBENEFRBC_N14A. The
    // deferral row without a reduction expects the field to be missing although the code is set.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET CODIGO_AJUSTE_APURACAO_DF = 'MG10000001' WHERE "
                        "ID_NOTA_FISCAL = 800"));
    // In the first row the poverty fund is taken out of the ST figures: 18 less 2 gives a rate of
    // 16.0000, and 11.4 less 2 gives 9.40. In the zero-base deferral row ICMS_DIFERIDO is 100 but
    // PDIF_N16B is 0.0000, as the field follows its own column. Some values switch groups off: a
    // zero import tax drops the import lines despite a base of 100, and a zero ANP code drops the
    // fuel lines despite a consumption state. In the last row the customer's item code goes before
    // the description.
    const std::vector<CasoItem> casos = {
        {"ST com FCP e margem",
         "010",
         "BASE_FCPST = 100, PERC_FCPST = 2, VALOR_FCPST = 2, MODALIDADE_ICMS_ST = 4, MARGEM_LUCRO = 30, "
         "ALIQUOTA_ICMS_ST = 18, BASE_CALCULO_ST = 130, VALOR_ICMS_ST = 11.4",
         {"VBCFCPST_N23A=100.00", "PFCPST_N23B=2.0000", "VFCPST_N23D=2.00", "MODBCST_N18=4",
          "PMVAST_N19=30.0000", "VBCST_N21=130.00", "PICMSST_N22=16.0000", "VICMSST_N23=9.40"}},
        {"ST retido com FCP",
         "060",
         "ALIQUOTA_ICMS_ST_CF = 18, VALOR_ICMS_SUBSTITUTO = 5, BASE_FCPSTRET = 50, PERC_FCPSTRET = 1, "
         "VALOR_FCPSTRET = 0.5",
         {"PST_N26A=18.0000", "VICMSSUBSTITUTO_N26B=5.00", "VBCFCPSTRET_N27A=50.00", "PFCPSTRET_N27B=1.0000",
          "VFCPSTRET_N27D=0.50"},
         {"VBCFCPST_N23A", "MODBCST_N18"}},
        {"desoneracao com beneficio",
         "020",
         "VALOR_DESONERACAO_ICMS = 7, MOTIVO_DESONERACAO_ICMS = 7, CODIGO_BENEFICIO_ICMS = 'MG123456', "
         "ALIQUOTA_REDUCAO = 33.33",
         {"CBENEF_I05F=MG123456", "VICMSDESON_N28A=7.00", "PREDBC_N14=33.33", "MOTDESICMS_N28=7",
          "INDDEDUZDESON_N28B=1"},
         {"VICMSDESON_N27A"}},
        {"diferimento com reducao",
         "051",
         "ICMS_DIFERIDO = 33.33, ALIQUOTA_REDUCAO = 10, VALOR_ICMS_OPERACAO = 18, PDIF_N16B = 33.33, "
         "VALOR_ICMS_DIFERIDO = 6, BASE_CALCULO_ICMS = 100",
         {"VBC_N15=100.00", "PREDBC_N14=10.00", "CBENEFRBC_N14A=MG10000001", "VICMSOP_N16A=18.00",
          "PDIF_N16B=33.3300", "VICMSDIF_N16C=6.00"}},
        {"diferimento sem valores, base zero",
         "051",
         "ICMS_DIFERIDO = 100, BASE_CALCULO_ICMS = 0",
         {"VICMSOP_N16A=0.00", "PDIF_N16B=0.0000", "VICMSDIF_N16C=0.00"},
         {"VBC_N15", "CBENEFRBC_N14A", "PREDBC_N14"}},
        {"monofasico proprio",
         "002",
         "TRIBUTACAO_MONOFASICA = 1, BASE_CALCULO_ICMS_MONOFASICA = 100, ALIQUOTA_ICMS_MONOFASICA = 1.2, "
         "VALOR_ICMS_MONOFASICA = 120",
         {"QBCMONO_N37A=100.0000", "ADREMICMS_N38=1.2000", "VICMSMONO_N39=120.00"},
         {"MODBC_N13"}},
        {"monofasico sem a tributacao",
         "002",
         "BASE_CALCULO_ICMS_MONOFASICA = 100, ALIQUOTA_ICMS_MONOFASICA = 1.2, VALOR_ICMS_MONOFASICA = 120",
         {},
         {"QBCMONO_N37A", "ADREMICMS_N38", "VICMSMONO_N39"}},
        {"monofasico com retencao",
         "015",
         "TRIBUTACAO_MONOFASICA = 1, QBCMONORETEN = 50, ADREMICMSRETEN = 1.5, VICMSMONORETEN = 75, "
         "PREDADREM = 10, MOTREDADREM = 1",
         {"QBCMONORETEN_N39A=50.0000", "ADREMICMSRETEN_N40=1.5000", "VICMSMONORETEN_N41=75.00",
          "PREDADREM_N47=10.00", "MOTREDADREM_N48=1"}},
        {"monofasico diferido",
         "053",
         "TRIBUTACAO_MONOFASICA = 1, VICMSMONOOP = 30, PDIF = 40, VICMSMONODIF = 12",
         {"VICMSMONOOP_N41A=30.00", "PDIF_N42=40.0000", "VICMSMONODIF_N43=12.00"}},
        {"monofasico cobrado antes",
         "061",
         "TRIBUTACAO_MONOFASICA = 1, QBCMONORET = 20, ADREMICMSRET = 1.1, VICMSMONORET = 22",
         {"QBCMONORET_N43A=20.0000", "ADREMICMSRET_N44=1.1000", "VICMSMONORET_N45=22.00"}},
        {"IPI tributado, importacao e combustivel",
         "000",
         "TAG_IPI = '07', BASE_CALCULO_IPI = 100, ALIQUOTA_IPI = 5, VALOR_IPI = 5, "
         "BASE_CALCULO_IMPORTACAO = 100, DESPESAS_ADUANEIRAS = 2, VALOR_IMPOSTO_IMPORTACAO = 10, IOF = 1, "
         "CODIGO_PRODUTO_ANP = 210203001, DESCRICAO_PRODUTO_ANP = 'GLP', INDICE_MISTURA = 12, "
         "NUMERO_RECOPI = '20240101123456789012'",
         {"VBC_O10=100.00", "PIPI_O13=5.0000", "VIPI_O14=5.00", "VBC_P02=100.00", "VDESPADU_P03=2.00",
          "VII_P04=10.00", "VIOF_P05=1.00", "UFCONS_LA06=MG", "CPRODANP_LA02=210203001", "DESCANP_LA03=GLP",
          "PBIO_LA17=12.0000", "NRECOPI_LB01=20240101123456789012"}},
        {"IPI nao tributado, sem imposto de importacao",
         "000",
         "TAG_IPI = '08', BASE_CALCULO_IPI = 100, VALOR_IPI = 5, BASE_CALCULO_IMPORTACAO = 100, "
         "VALOR_IMPOSTO_IMPORTACAO = 0, CODIGO_PRODUTO_ANP = 0, UF_CONSUMO = 'SP'",
         {},
         {"VBC_O10", "VIPI_O14", "VBC_P02", "VII_P04", "UFCONS_LA06", "CPRODANP_LA02"}},
        {"unidades, valores e codigos do item",
         "000",
         "UNIDADE_COMERCIAL = 'CX', QUANTIDADE_COMERCIAL = 2, VALOR_UNITARIO_COMERCIAL = 62.5, "
         "UNIDADE_TRIBUTAVEL = 'KG', QUANTIDADE_TRIBUTAVEL = 10, VALOR_UNITARIO_TRIBUTAVEL = 12.5, "
         "VALOR_SEGURO = 1, DESPESAS_ACESSORIAS = 2, INDTOT = 0, PERC_MERCADORIA_DEVOLVIDA = 0, "
         "VALOR_IPI_DEVOLVIDO = 3, CODIGO_BARRAS = '789123', DUN14_COMERCIAL = '17891234567895', "
         "PEDIDO_CLIENTE_ITEM_PRODUTO = 'C-77'",
         {"CEAN_I03=17891234567895", "CBARRA_I03A=789123", "XPROD_I04=C-77 - CORTE 1", "UCOM_I09=CX",
          "QCOM_I10=2.0000", "VUNCOM_I10A=62.5000000000", "CBARRATRIB_I71=789123", "UTRIB_I13=KG",
          "QTRIB_I14=10.0000", "VUNTRIB_I14A=12.5000000000", "VSEG_I16=1.00", "VOUTRO_I17A=2.00",
          "INDTOT_I17B=0", "VIPIDEVOL_UA04=3.00"},
         {"PDEVOL_UA02"}},
    };
    // Row i becomes item number i + 1 with id 8101 + i, so row 0 is item 1 with id 8101. Ids and
    // numbers rise together, and the later lookup by position depends on that order.
    for (std::size_t i = 0; i < casos.size(); ++i)
        Item(8101 + int(i), int(i) + 1, QString::fromLatin1(casos[i].cst),
             QString::fromLatin1(casos[i].colunas));
    const QStringList tx2 = gera();
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const CasoItem& c = casos[i];
        const QStringList linhas = textos(c.linhas);
        // Adding the excluded ids to the filter is what tests their absence: if one is written,
        // campos() returns an extra line and the lists differ.
        const QStringList nomes = ids(linhas) + textos(c.ausentes);
        EXPECT_EQ(campos(item(tx2, int(i) + 1), nomes), linhas) << c.caso;
    }
}

// Uses an exemption item and an ST item like those of the 4.00 table, so the effect of the layout
// can be compared directly.
TEST_F(TX2CamposVisoesTest, Layout310LevaADesoneracaoNoCampoAntigoESemFCPDoST)
{
    // Replaces the 4.00 set by SetUp and has to come before gera().
    versao(QStringLiteral("3.10"));
    Item(8001, 1, QStringLiteral("020"),
         QStringLiteral("VALOR_DESONERACAO_ICMS = 7, CODIGO_BENEFICIO_ICMS = 'X'"));
    Item(8002, 2, QStringLiteral("010"),
         QStringLiteral("BASE_FCPST = 100, PERC_FCPST = 2, VALOR_FCPST = 2, ALIQUOTA_ICMS_ST = 18, "
                        "VALOR_ICMS_ST = 11.4, MODALIDADE_ICMS_ST = 4, MARGEM_LUCRO = 30"));
    const QStringList tx2 = gera();
    // The exemption moves from N28A to N27A, and the benefit code is dropped even though the item
    // holds one.
    EXPECT_EQ(campos(item(tx2, 1), {QStringLiteral("CBENEF_I05F"), QStringLiteral("VICMSDESON_N28A"),
                                    QStringLiteral("VICMSDESON_N27A")}),
              QStringList{QStringLiteral("VICMSDESON_N27A=7.00")});
    // With no poverty fund lines in this layout nothing is deducted from ST: the rate stays
    // 18.0000 and the value 11.40, against 16.0000 and 9.40 in layout 4.00. The margin is not
    // written either. The parentheses around the expected list keep the macro from splitting it at
    // its commas.
    EXPECT_EQ(campos(item(tx2, 2), {QStringLiteral("VBCFCPST_N23A"), QStringLiteral("PFCPST_N23B"),
                                    QStringLiteral("VFCPST_N23D"), QStringLiteral("MODBCST_N18"),
                                    QStringLiteral("PMVAST_N19"), QStringLiteral("PICMSST_N22"),
                                    QStringLiteral("VICMSST_N23")}),
              (QStringList{QStringLiteral("MODBCST_N18=4"), QStringLiteral("PICMSST_N22=18.0000"),
                           QStringLiteral("VICMSST_N23=11.40")}));
}

// An NF-e with no items of its own takes those of the incoming invoice that
// names it: each field from what the incoming item holds, the codes the
// incoming NF-e text writes where it holds none.
TEST_F(TX2CamposVisoesTest, ItemDaNotaDeEntradaLevaOsImpostosEValoresDoItemDeEntrada)
{
    // ID_NOTA_FISCAL = 800 is the link from the incoming invoice to the outgoing one. Item() must
    // not be called in this test, as the incoming items are used only when NF-e 800 has none.
    exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_FISCAL, "
                        "CODIGO_EMPRESA) VALUES (9700, 800, 1)"));
    // Inserts a base row of 10 units at 20, total 200, and then applies the given columns. Here
    // the list must not be empty, because the update is run unconditionally.
    const auto itemEntrada = [&](int seq, const QString& colunas) {
        exec(QStringLiteral("INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, "
                            "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, DETALHES, CODIGO_NATUREZA_OPERACAO, "
                            "UNIDADE_ENTRADA, QUANTIDADE, VALOR_UNITARIO_ITEM, VALOR_TOTAL) VALUES (%1, "
                            "9700, 1, 'ADUBO', 1101, 'SC', 10, 20, 200)")
                 .arg(seq));
        exec(QStringLiteral("UPDATE KORDA_MAT.ITEM_ENTRADA SET %1 WHERE SEQUENCIAL_ITEM_ENTRADA = %2")
                 .arg(colunas)
                 .arg(seq));
    };
    // The amounts are consistent: 200 reduced by 10 percent gives the base of 180, and 12 percent
    // of that is 21.6. For ST, 18 percent of 250 is 45, less 21.6 leaves 23.4.
    itemEntrada(9701, QStringLiteral(
                          "SITUACAO_TRIBUTARIA_ICMS = '070', MODALIDADE_ICMS = 3, BASE_CALCULO_ICMS = 180, "
                          "ALIQUOTA_ICMS_NFE = 12, VALOR_ICMS_NFE = 21.6, REDUCAO_ICMS = 10, "
                          "MODALIDADE_ICMS_ST = 4, BASE_CALCULO_ICMS_ST = 250, ALIQUOTA_ICMS_ST = 18, "
                          "VALOR_ICMS_ST = 23.4, ALIQUOTA_REDUCAO_ICMS_ST = 5, VALOR_DESONERACAO = 4, "
                          "MOTIVO_DESONERACAO_ICMS = 9, VALOR_FRETE = 15, VALOR_DESCONTO_ITEM = 3, "
                          "DESCONTO_NOTA = 2, DESPESAS_ACESSORIAS = 6, SITUACAO_TRIBUTARIA_IPI = '050', "
                          "BASE_CALCULO_IPI = 200, ALIQUOTA_IPI_NFE = 5, VALOR_IPI_NFE = 10, "
                          "SITUACAO_TRIBUTARIA_PIS = '001', BASE_CALCULO_PIS = 200, "
                          "ALIQUOTA_PERCENTUAL_PIS = 1.65, VALOR_PIS_NFE = 3.3, "
                          "SITUACAO_TRIBUTARIA_COFINS = '001', BASE_CALCULO_COFINS = 200, "
                          "ALIQUOTA_PERCENTUAL_COFINS = 7.6, VALOR_COFINS_NFE = 15.2, "
                          "BASE_CALCULO_IMPORTACAO = 200, DESPESAS_ADUANEIRAS = 8, "
                          "VALOR_IMPOSTO_IMPORTACAO = 30, IOF = 1"));
    // The item's own monophase figures sit in the ordinary ICMS columns: 95 at 1.1 gives 104.5.
    // IPI, PIS and COFINS are left unset on purpose of the check on default codes further down.
    itemEntrada(9702, QStringLiteral("SITUACAO_TRIBUTARIA_ICMS = '015', BASE_CALCULO_ICMS = 95, ICMS = 1.1, "
                                     "VALOR_ICMS_NFE = 104.5, QBCMONORETEN = 100, "
                                     "ADREMICMSRETEN = 1.2, VICMSMONORETEN = 120, MOTREDADREM = 1"));
    itemEntrada(9703, QStringLiteral("SITUACAO_TRIBUTARIA_ICMS = '060', BASE_CALCULO_ICMS_ST_RETIDO = 90, "
                                     "VALOR_ICMS_ST_RETIDO = 16.2"));
    // The operation amount is 10 at 1.5, or 15; 40 percent of it, 6, is deferred and 9 remains.
    // The percentage comes from ICMS_DIFERIDO.
    itemEntrada(9704, QStringLiteral("SITUACAO_TRIBUTARIA_ICMS = '053', BASE_CALCULO_ICMS = 10, ICMS = 1.5, "
                                     "VALOR_ICMS_NFE = 9, ICMS_DIFERIDO = 40, VICMSMONOOP = 15, "
                                     "VICMSMONODIF = 6"));
    const QStringList tx2 = gera();
    // Several lines are derived rather than copied. The discount of 5.00 adds the item's 3 to the
    // 2 of DESCONTO_NOTA, and three-digit codes lose their first digit, so '070' becomes 70. The
    // single entry unit and quantity serve both the commercial and the taxable fields.
    // CENQ_O06=999 and INDTOT_I17B=1 are written although no column given here holds them. Unit
    // prices have four decimals, not the ten expected for an invoice's own item.
    const QStringList esperado =
        textos({"UCOM_I09=SC",         "QCOM_I10=10.0000",     "VUNCOM_I10A=20.0000",  "VPROD_I11=200.00",
                "UTRIB_I13=SC",        "QTRIB_I14=10.0000",    "VUNTRIB_I14A=20.0000", "VFRETE_I15=15.00",
                "VDESC_I17=5.00",      "VOUTRO_I17A=6.00",     "INDTOT_I17B=1",        "ORIG_N11=0",
                "CST_N12=70",          "MODBC_N13=3",          "VBC_N15=180.00",       "PICMS_N16=12.0000",
                "VICMS_N17=21.60",     "VICMSDESON_N28A=4.00", "MODBCST_N18=4",        "VBCST_N21=250.00",
                "PICMSST_N22=18.0000", "VICMSST_N23=23.40",    "PREDBC_N14=10.00",     "PREDBCST_N20=5.00",
                "CENQ_O06=999",        "CST_O09=50",           "VBC_O10=200.00",       "PIPI_O13=5.0000",
                "VIPI_O14=10.00",      "VBC_P02=200.00",       "VDESPADU_P03=8.00",    "VII_P04=30.00",
                "VIOF_P05=1.00",       "CST_Q06=01",           "VBC_Q07=200.00",       "PPIS_Q08=1.6500",
                "VPIS_Q09=3.30",       "CST_S06=01",           "VBC_S07=200.00",       "PCOFINS_S08=7.6000",
                "VCOFINS_S11=15.20"});
    // Held nowhere on the incoming item: left out.
    const QStringList ausentes = {QStringLiteral("VSEG_I16"), QStringLiteral("PMVAST_N19"),
                                  QStringLiteral("VBCFCPST_N23A"), QStringLiteral("VBCUFDEST_NA03")};
    EXPECT_EQ(campos(item(tx2, 1), ids(esperado) + ausentes), esperado);
    // With no tax codes on the incoming item, 52 is written for IPI and 07 for PIS and COFINS. The
    // IPI and PIS bases are in the filter but not in the expected list, so they must be absent.
    EXPECT_EQ(
        campos(item(tx2, 2),
               {QStringLiteral("CST_N12"), QStringLiteral("QBCMONO_N37A"), QStringLiteral("ADREMICMS_N38"),
                QStringLiteral("VICMSMONO_N39"), QStringLiteral("QBCMONORETEN_N39A"),
                QStringLiteral("ADREMICMSRETEN_N40"), QStringLiteral("VICMSMONORETEN_N41"),
                QStringLiteral("MOTREDADREM_N48"), QStringLiteral("CST_O09"), QStringLiteral("VBC_O10"),
                QStringLiteral("CST_Q06"), QStringLiteral("VBC_Q07"), QStringLiteral("CST_S06")}),
        (QStringList{QStringLiteral("CST_N12=15"), QStringLiteral("QBCMONO_N37A=95.0000"),
                     QStringLiteral("ADREMICMS_N38=1.1000"), QStringLiteral("VICMSMONO_N39=104.50"),
                     QStringLiteral("QBCMONORETEN_N39A=100.0000"),
                     QStringLiteral("ADREMICMSRETEN_N40=1.2000"), QStringLiteral("VICMSMONORETEN_N41=120.00"),
                     QStringLiteral("MOTREDADREM_N48=1"), QStringLiteral("CST_O09=52"),
                     QStringLiteral("CST_Q06=07"), QStringLiteral("CST_S06=07")}));
    // The retained ST base and value are copied, while the two destination fields are written as
    // zero instead of being left out.
    EXPECT_EQ(campos(item(tx2, 3), {QStringLiteral("VBCSTRET_N26"), QStringLiteral("VICMSSTRET_N27"),
                                    QStringLiteral("VBCSTDEST_N31"), QStringLiteral("VICMSSTDEST_N32")}),
              (QStringList{QStringLiteral("VBCSTRET_N26=90.00"), QStringLiteral("VICMSSTRET_N27=16.20"),
                           QStringLiteral("VBCSTDEST_N31=0.00"), QStringLiteral("VICMSSTDEST_N32=0.00")}));
    EXPECT_EQ(campos(item(tx2, 4), {QStringLiteral("QBCMONO_N37A"), QStringLiteral("ADREMICMS_N38"),
                                    QStringLiteral("VICMSMONO_N39"), QStringLiteral("VICMSMONOOP_N41A"),
                                    QStringLiteral("PDIF_N42"), QStringLiteral("VICMSMONODIF_N43")}),
              (QStringList{QStringLiteral("QBCMONO_N37A=10.0000"), QStringLiteral("ADREMICMS_N38=1.5000"),
                           QStringLiteral("VICMSMONO_N39=9.00"), QStringLiteral("VICMSMONOOP_N41A=15.00"),
                           QStringLiteral("PDIF_N42=40.0000"), QStringLiteral("VICMSMONODIF_N43=6.00")}));
}

// The export fields of an NF-e whose order's containers another order
// invoices: only when that order is not of type 'FE'.
TEST_F(TX2CamposVisoesTest, ExportacaoDeixadaAoPedidoFEQueFaturaOsContainers)
{
    Item(8001, 1, QStringLiteral("000"));
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET UF_EMBARQUE = 'SP', LOCAL_EMBARQUE = 'SANTOS' "
                        "WHERE ID_NOTA_FISCAL = 800"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, TIPO_PEDIDO) "
                        "VALUES (9501, 1, 'FE')"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, TIPO_PEDIDO) "
                        "VALUES (9502, 1, 'VE')"));
    const QStringList exportacao = {QStringLiteral("UFSAIDAPAIS_ZA02=SP"),
                                    QStringLiteral("XLOCEXPORTA_ZA03=SANTOS")};
    // Generates the text anew at each call, so a result reflects the containers inserted up to
    // that point.
    const auto linhas = [&] { return campos(cabecalho(gera()), ids(exportacao)); };
    const auto container = [&](int id, int pedido, int faturamento) {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, SEQUENCIAL_PEDIDO, "
                 "SEQUENCIAL_PRODUTO, SEQUENCIAL_PEDIDO_FATURAMENTO) VALUES (%1, %2, 77, %3)")
                 .arg(id)
                 .arg(pedido)
                 .arg(faturamento));
    };
    // Without any container the fields are present, which shows that their later absence is caused
    // by the container and not by missing shipping data.
    EXPECT_EQ(linhas(), exportacao);
    container(9601, 9500, 9502); // invoiced under an order of another type
    container(9602, 9400, 9501); // another order's container
    EXPECT_EQ(linhas(), exportacao);
    // This container meets both conditions: it belongs to order 9500 and is invoiced under 9501,
    // of type 'FE'. The earlier container invoiced under 9502 is still there, so one such
    // container is enough to drop both fields.
    container(9603, 9500, 9501);
    EXPECT_EQ(linhas(), QStringList());
}

} // namespace

/*
 * Imports documents through the second-generation form and checks what reaches the database: the
 * invoice, its items and titles, the learnt mappings and the calls to database packages. Abre
 * joins Mostra, which opens the form on a document, and Completa, which fills the rows; Importa
 * then clicks and expects the success message. Errors raised by the click are gathered in `erros`
 * through the application hook, so a refused import is judged by that list and by the tables.
 * DaNota and Lista read the invoice the current form stored, so they belong after an import.
 */
#include "tests/xml_import/GravacaoFixture.h"

#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "platform/ui/Application.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

using documentos::Item;

// Rewrites the version attribute alone; the body stays as the shared builder makes it. The
// replacement is textual, so with the attribute written another way the document would silently
// remain a 4.00 one.
QString NFe310(const QList<Item>& itens, const QString& cobr = {})
{
    return documentos::NFe(itens, cobr).replace(u"versao=\"4.00\""_s, u"versao=\"3.10\""_s);
}

// `id` holds the prefix CTe and the 44-digit key. It has to differ between two documents stored in
// one test, as an invoice whose key is already stored is refused.
QString CTe200(const QString& cobr = {}, const QString& vTPrest = u"100.01"_s,
               const QString& id = u"CTe35251122222222000122570010000003211000003217"_s,
               const QString& infDoc = {})
{
    return documentos::CTe(cobr, vTPrest, id, infDoc).replace(u"versao=\"4.00\""_s, u"versao=\"2.00\""_s);
}

// "&Importar" of the second-generation form, pressed as the user does: the
// form opened on a document by the import dialog, shown, the entry date and
// the category typed and every row completed.
class GravacaoFormularioTest : public GravacaoTest {
protected:
    void SetUp() override
    {
        GravacaoTest::SetUp();
        // An exception in the button's handler is not expected out of click(): it arrives here and
        // is kept as text. The lambda holds `this`, so the former hook must be put back before the
        // object dies.
        anterior = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { erros << ui::exceptionText(e); });
    }
    void TearDown() override
    {
        // The form goes first, so that its destruction still finds the hook and what the base
        // class set up.
        form.reset();
        ui::Application::setExceptionHook(anterior);
        GravacaoTest::TearDown();
    }

    // The motor returned belongs to `form`, so the reference ends with the next call of Abre or
    // Mostra, which replaces the form.
    TDeParaMotor& Abre(const QString& xml, const QString& especie, int categoria,
                       const QStringList& materiais, const QString& ipi = u"49"_s)
    {
        Mostra(xml, especie, categoria);
        return Completa(materiais, ipi);
    }

    // The form opened on the document, the entry date and the category typed.
    TDeParaMotor& Mostra(const QString& xml, const QString& especie, int categoria)
    {
        form = std::make_unique<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>();
        TDeParaMotor& m = form->Motor;
        m.XMLDocument1 = xml;
        m.CodigoEmpresa = 1;
        m.UfEmpresa = u"SP"_s;
        m.nEspecie = especie;
        // Skips the 4 characters of `Id="` and the 3 of the prefix NFe or CTe, then takes the 44
        // digits of the key.
        m.nChaveAcesso = xml.mid(xml.indexOf(u"Id=\""_s) + 7, 44);
        form->ExecutaWS(especie);
        form->FormShow(form.get());
        // Setting the text does not make the field lose focus, so the exit handlers are called by
        // hand, the date before the category.
        form->edt_Data->setText(u"09/12/2025"_s);
        form->edt_DataExit(form->edt_Data);
        form->edt_CategoriaEntrada->setText(QString::number(categoria));
        form->edt_CategoriaEntradaExit(form->edt_CategoriaEntrada);
        return m;
    }

    // Every row completed as the user does.
    TDeParaMotor& Completa(const QStringList& materiais, const QString& ipi)
    {
        TDeParaMotor& m = form->Motor;
        // Row by row by their numbers: a material typed moves its row in
        // the grid's order.
        db::MemDataset& d = m.RxMemoryData;
        // Walking the dataset while editing could skip a row or meet one twice, so the numbers are
        // collected first.
        QList<rtl::Variant> linhas;
        for (d.First(); !d.Eof(); d.Next())
            linhas << d.FieldByName(u"id_item"_s).Value();
        for (int i = 0; i < linhas.size(); ++i) {
            EXPECT_TRUE(d.Locate(u"id_item"_s, {linhas[i]}));
            // With fewer materials than rows, the remaining rows keep the material the motor
            // mapped; an empty list relies on that mapping for the whole document.
            if (i < materiais.size())
                m.Atribui("ProdutoPara", materiais[i]);
            m.Atribui("CfopPara", u"1102"_s);
            m.Atribui("IcmsPara", u"000"_s);
            m.Atribui("IpiPara", ipi);
            m.Atribui("CofinsPara", u"70"_s);
            m.Atribui("CodigoAlmoxarifado", 5);
            d.Post();
        }
        return m;
    }

    // Presses the button expecting the success message.
    void Importa(const QString& documento)
    {
        ui::testing::DialogScript script;
        script.expect(u"Documento "_s + documento + u" - Dados Importados com sucesso."_s)
            .withTitle(u"Informação"_s);
        // The script ends with this method, so the message has to appear during the click. The
        // ASSERT below leaves this method and not the test, and `erros` keeps earlier entries: a
        // test that provoked an error has to clear it before calling here.
        form->B_Grava->click();
        ASSERT_EQ(erros, QStringList());
    }

    // Binds the number of the invoice stored by the current form as `:1`; after another Abre it is
    // the new form's invoice that is read.
    rtl::Variant DaNota(const char* sql)
    {
        return Valor(QString::fromUtf8(sql).toUtf8().constData(), {form->Motor.NotaGravada});
    }
    QString Lista(const char* sql) { return DaNota(sql).toString(); }

    // The cost distribution the database copies to each title: one row of
    // 100.00 on every new invoice, so a title's copy is its own value.
    void CustoDaNota()
    {
        // The trigger is written on the stored tables, whose names join schema and table with two
        // underscores, while the other statements use a dot. It fires on the import's own insert,
        // so the cost row is there for the titles to copy.
        Executa("CREATE TRIGGER CUSTO_DA_NOTA AFTER INSERT ON KORDA_MAT__NOTA_ENTRADA BEGIN INSERT INTO "
                "KORDA_MAT__NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, VALOR) "
                "VALUES (NEW.SEQUENCIAL_NOTA_ENTRADA, NEW.SEQUENCIAL_NOTA_ENTRADA, 100); END");
    }

    // Supplier 500 is a carrier whose rule is 30 % at 10 days and 70 % at
    // 40 days; category 3 is a freight one.
    void Parcelas(const char* criterio)
    {
        // `criterio` decides the approval: with 'S' the first instalment is stored as approved,
        // with 'T' none is. It has to run before Abre, where typing category 3 makes the
        // instalments.
        Executa("INSERT INTO KORDA.CONFIG_KORDA (UTILIZA_FECHAMENTO_FIN_FRETE) VALUES (1)");
        Executa(
            "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, FRETE) "
            "VALUES (3, 'Fretes', 1)");
        Executa(
            "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
            "ID_TRANSP_PARAMETROS_REGRAS, CRITERIO_APROVACAO_PARCELAS) VALUES (1, 'Transportes', 10, 7, :c)",
            {QString::fromUtf8(criterio)});
        Executa("INSERT INTO KORDA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_REGRAS, NUMERO, "
                "PERCENTUAL, DIAS_VENCIMENTO) VALUES (7, 1, 30, 10), (7, 2, 70, 40)");
    }

    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo> form;
    QStringList erros;
    ui::Application::ExceptionHook anterior;
};

// Both lines are mapped to material 100 and become one item: 10 + 5 = 15 units and 60 + 40 = 100.
// Duplicate 002 falls due on 05/05, before 001 on 10/05, so it is stored as 12345-1. The invoice's
// cost of 100 reaches the titles as 40 and 60.
TEST_F(GravacaoFormularioTest, AnNFeIsStoredWithItsGroupedItemItsTitlesByDueDateAndItsXmlAsReceived)
{
    CustoDaNota();
    Item a;
    a.cProd = u"X-1"_s;
    a.qCom = u"10.0000"_s;
    a.vProd = u"60.00"_s;
    Item b;
    b.cProd = u"X-2"_s;
    b.qCom = u"5.0000"_s;
    b.vProd = u"40.00"_s;
    // A document of some 60 KB: its whole text is stored, byte for byte.
    const QString xml = NFe310({a, b}, documentos::Dup(u"001"_s, u"2026-05-10"_s, u"60.00"_s) +
                                           documentos::Dup(u"002"_s, u"2026-05-05"_s, u"40.00"_s)) +
                        u"\n<!-- "_s + QString(60000, u'x') + u" -->"_s;
    TDeParaMotor& m = Abre(xml, u"NFE"_s, 1, {u"100"_s, u"100"_s});
    Importa(u"12345"_s);
    EXPECT_TRUE(m.FormularioFechado);
    QStringList chamadas;
    // The log holds the invoice as an integer and the motor as a floating-point number, hence the
    // rounding before they are compared.
    for (const auto& c : hostdb::gravacaoXmlCalls(Handle()))
        if (c.invoice == std::llround(m.NotaGravada))
            chamadas << c.routine;
    EXPECT_EQ(chamadas, QStringList{u"KORDA_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA"_s});
    EXPECT_EQ(
        Lista("SELECT ESPECIE || '|' || CHAVE_ACESSO_NFE || '|' || SITUACAO || '|' || IMPORTADA || '|' "
              "|| TIPO_FRETE || '|' || VALOR_SERVICO || '|' || TOTAL_PRODUTOS FROM KORDA_MAT.NOTA_ENTRADA "
              "WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
        u"NFe|35251122222222000122550010000123451000012345|A|1|F|0|100"_s);
    const QString guardado = DaNota("SELECT ARQUIVO_XML FROM KORDA_MAT.NOTA_ENTRADA WHERE "
                                    "SEQUENCIAL_NOTA_ENTRADA = :1")
                                 .toString();
    EXPECT_GT(guardado.size(), 60000);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of 60 KB.
    EXPECT_TRUE(guardado == xml);
    // One item of both lines: quantities, values and freight summed.
    EXPECT_EQ(Lista("SELECT COUNT(*) || '|' || MAX(QUANTIDADE) || '|' || MAX(QUANTIDADE_CONVERSAO) || '|' || "
                    "MAX(VALOR_TOTAL) FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
              u"1|15|15|100"_s);
    // Numbered by due date, each with the invoice's cost copied once.
    EXPECT_EQ(
        Lista("SELECT GROUP_CONCAT(X, ',') FROM (SELECT T.NUMERO_TITULO || ':' || T.VALOR || ':' || "
              "TO_CHAR(T.DATA_VENCIMENTO, 'DD/MM/YYYY') || ':' || (SELECT COUNT(*) || '=' || SUM(C.VALOR) "
              "FROM KORDA_FIN.CUSTO_TITULO_PAGAR C WHERE C.SEQUENCIAL_TITULO_PAGAR = "
              "T.SEQUENCIAL_TITULO_PAGAR) X FROM KORDA_FIN.TITULO_PAGAR T WHERE "
              "T.SEQUENCIAL_NOTA_ENTRADA = :1 ORDER BY T.NUMERO_TITULO)"),
        u"12345-1:40:05/05/2026:1=40,12345-2:60:10/05/2026:1=60"_s);
}

// The total goes to VALOR_SERVICO, 100,01, and the products stay at 0; 7 and 8 are the cities
// inserted below, found by their municipality codes. The instalments are 30 and 70,01. Under 'S'
// the first is approved, and the '-' is the second's null approval.
TEST_F(GravacaoFormularioTest, ACTeIsAServiceWithTheCarriersInstalmentsTheTotalAsBasesAndItsLineLearnt)
{
    CustoDaNota();
    Parcelas("S");
    Executa(
        "INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, CODIGO_MUNICIPIO_IBGE) VALUES (7, 4314902), (8, 3550308)");
    // The CT-e states a base of its own; the IPI is taxed.
    TDeParaMotor& m = Abre(CTe200(), u"CTE"_s, 3, {u"100"_s}, u"00"_s);
    Importa(u"321"_s);
    EXPECT_TRUE(m.FormularioFechado);
    EXPECT_EQ(
        Lista("SELECT ESPECIE || '|' || CHAVE_ACESSO_NFE || '|' || TIPO_FRETE || '|' || VALOR_SERVICO || "
              "'|' || TOTAL_PRODUTOS || '|' || ORIGEM_FRETE || '|' || DESTINO_FRETE FROM "
              "KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
        u"CTe|35251122222222000122570010000003211000003217|C|100,01|0|7|8"_s);
    EXPECT_EQ(Lista("SELECT BASE_CALCULO_ICMS || '|' || BASE_CALCULO_IPI || '|' || CREDITA_IPI FROM "
                    "KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
              u"100,01|100,01|1"_s);
    EXPECT_EQ(
        Lista("SELECT GROUP_CONCAT(X, ',') FROM (SELECT T.NUMERO_TITULO || ':' || T.VALOR || ':' || "
              "NVL(T.SITUACAO_APROVACAO, '-') || ':' || (SELECT COUNT(*) FROM KORDA_FIN.CUSTO_TITULO_PAGAR "
              "C WHERE C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) X FROM "
              "KORDA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_NOTA_ENTRADA = :1 ORDER BY T.NUMERO_TITULO)"),
        u"321-1:30:A:1,321-2:70,01:-:1"_s);
    EXPECT_EQ(Valor("SELECT CODIGO_MATERIAL || '|' || CST_ICMS FROM KORDA_MAT.PARAMETRO_IMPORT_XML_CTE WHERE "
                    "SEQUENCIAL_CATEGORIA_ENTRADA = 3 AND MATERIAL_DESCRICAO_DE = 'FRETE'")
                  .toString(),
              u"100|000"_s);

    // The next CT-e, of another kind of freight and while the module stays
    // loaded, learns its own line too.
    QString outro = CTe200({}, u"100.01"_s, u"CTe35251122222222000122570010000003221000003222"_s);
    // The number changes along with the key because the success message names it. The description
    // is learnt in capitals: 'Pedagio' is looked for as 'PEDAGIO' below.
    outro.replace(u"<xNome>FRETE</xNome>"_s, u"<xNome>Pedagio</xNome>"_s);
    outro.replace(u"<nCT>321</nCT>"_s, u"<nCT>322</nCT>"_s);
    Abre(outro, u"CTE"_s, 3, {u"100"_s});
    Importa(u"322"_s);
    EXPECT_EQ(Conta("KORDA_MAT.PARAMETRO_IMPORT_XML_CTE WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 3 AND "
                    "MATERIAL_DESCRICAO_DE = 'PEDAGIO'"),
              1);
}

// The stock quantity is the material's purchase factor times the document's
// quantity, unless the category asks for the auxiliary quantity typed; the
// converted quantity (the typed factor) is the item's quantity either way.
TEST_F(GravacaoFormularioTest, TheStockQuantityFollowsTheCategory)
{
    // `gravado` lists QUANTIDADE, QUANTIDADE_CONVERSAO and QUANTIDADE_UND. Two boxes with a typed
    // factor of 3 give 6 in the first. The last stays at 2 while the category's flag is null or 0,
    // and becomes 6 when it is 1.
    struct Caso {
        const char* aux; // INFORMAR_QTDE_AUX_MOV_ESTOQUE
        const char* gravado;
    };
    for (const Caso& c : {Caso{"NULL", "6|2|2"}, Caso{"0", "6|2|2"}, Caso{"1", "6|2|6"}}) {
        SCOPED_TRACE(c.aux);
        // Each import learns the box's factor; the next starts without it.
        Executa("DELETE FROM KORDA_MAT.CONVERSAO_UNIDADE WHERE UNIDADE_MEDIDA_CONVERSAO = 'CX'");
        Executa("DELETE FROM KORDA_MAT.ITEM_ENTRADA");
        // The same document is imported in each round; with the former invoice still there, its
        // key would be refused.
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA");
        Executa(
            QStringLiteral("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_QTDE_AUX_MOV_ESTOQUE = %1 "
                           "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")
                .arg(QString::fromLatin1(c.aux))
                .toUtf8()
                .constData());
        Item caixa;
        caixa.uCom = u"CX"_s;
        caixa.qCom = u"2.0000"_s;
        TDeParaMotor& m = Abre(NFe310({caixa}), u"NFE"_s, 1, {u"100"_s});
        m.RxMemoryData.First();
        // The factor is left without a Post, and the stored 6 shows that the import still takes
        // it.
        m.Atribui("FatorConversao", 3.0);
        Importa(u"12345"_s);
        EXPECT_EQ(Lista("SELECT QUANTIDADE || '|' || QUANTIDADE_CONVERSAO || '|' || QUANTIDADE_UND FROM "
                        "KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
                  QString::fromLatin1(c.gravado));
    }
}

// The own IPI situation is learnt as the situation table holds it, so the
// same document imported again is mapped to it and passes the IPI check.
TEST_F(GravacaoFormularioTest, TheSameDocumentImportedTwiceFindsTheIpiSituationItLearnt)
{
    Item item;
    item.ipi = u"<cEnq>999</cEnq><IPINT><CST>53</CST></IPINT>"_s;
    const QString xml = NFe310({item});
    Abre(xml, u"NFE"_s, 1, {u"100"_s}, u"49"_s);
    Importa(u"12345"_s);
    // The document's CST 53 is learnt with three digits, 053, beside the 49 typed for it.
    EXPECT_EQ(Valor("SELECT CODIGO_SITUACAO_IPI_DE || '|' || CODIGO_SITUACAO_IPI_PARA FROM "
                    "KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")
                  .toString(),
              u"053|49"_s);
    Executa("DELETE FROM KORDA_MAT.ITEM_ENTRADA");
    Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA");
    // Mostra without Completa: just the warehouse is typed this time, so the material, the CFOP
    // and the situations must already be mapped for the import to pass.
    TDeParaMotor& m = Mostra(xml, u"NFE"_s, 1);
    ASSERT_EQ(erros, QStringList());
    m.RxMemoryData.First();
    EXPECT_EQ(m.Campo("IpiPara").AsString(), u"49"_s);
    m.Atribui("CodigoAlmoxarifado", 5);
    m.RxMemoryData.Post();
    Importa(u"12345"_s);
    EXPECT_EQ(
        Lista(
            "SELECT SITUACAO_TRIBUTARIA_IPI FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
        u"49"_s);
}

TEST_F(GravacaoFormularioTest, TheInstalmentsMadeAgainAtTheCategoryFollowTheCarriersCriterion)
{
    // Rule "T": each instalment its share, none approved, as the loading
    // makes them.
    Parcelas("T");
    // The instalments are made while Abre types the category, so they can be read before the
    // import. Their `Aprovado` of 0 must then not be stored as 'A'.
    TDeParaMotor& m = Abre(CTe200(), u"CTE"_s, 3, {u"100"_s});
    QStringList titulos;
    for (m.RxMTitulos.First(); !m.RxMTitulos.Eof(); m.RxMTitulos.Next())
        titulos << m.RxMTitulos.FieldByName(u"Valor"_s).AsString() + u':' +
                       m.RxMTitulos.FieldByName(u"Aprovado"_s).AsString();
    EXPECT_EQ(titulos, (QStringList{u"30:0"_s, u"70,01:0"_s}));
    Importa(u"321"_s);
    EXPECT_EQ(Conta("KORDA_FIN.TITULO_PAGAR WHERE SITUACAO_APROVACAO = 'A'"), 0);
}

// TIPO_DOCUMENTO tells the known keys apart: 0 gives an 'E' row with number 41, 1 an 'S' row with
// 42. The third key has no row in NOTA_FISCAL and ends as an 'I' row without its key. The paper
// documents are stored first although the CT-e lists them last. Producer's note 7 is linked by its
// id, 9, while note 55, not found, keeps its number and date.
TEST_F(GravacaoFormularioTest, TheCTesReferencedDocumentsAreStoredByWhatTheSystemHolds)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1 WHERE "
            "SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    const QString entrada = u"35251033333333000133550010000000411000000417"_s;
    const QString saida = u"35251011111111000111550010000000421000000428"_s;
    const QString outra = u"35251044444444000144550010000000431000000439"_s;
    Executa(
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, SEQUENCIAL_NOTA, "
        "CHAVE_ACESSO) VALUES (1, 1, 0, 41, :1), (2, 1, 1, 42, :2)",
        {entrada, saida});
    // The stored issue date carries a time, the .4 of a day, while the CT-e gives a date alone;
    // the two must still match.
    Executa(
        "INSERT INTO KORDA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, NUMERO_NOTA_FISCAL_PRODUTOR, "
        "ESPECIE, SERIE, DATA_EMISSAO, VALOR_TOTAL) VALUES (9, '7', 'NFP', '1', :1, 50)",
        {rtl::Variant::fromDateTime(45931.4)}); // 01/10/2025, in the afternoon
    QString infDoc;
    for (const QString& chave : {entrada, saida, outra})
        infDoc += u"<infNFe><chave>"_s + chave + u"</chave></infNFe>"_s;
    infDoc += u"<infNF><mod>04</mod><serie>1</serie><nDoc>7</nDoc><dEmi>2025-10-01</dEmi><vNF>50.00</vNF>"
              u"</infNF><infNF><mod>01</mod><serie>2</serie><nDoc>55</nDoc><dEmi>2025-10-02</dEmi>"
              u"<vNF>0</vNF></infNF>"_s;
    Abre(CTe200({}, u"100.01"_s, u"CTe35251122222222000122570010000003211000003217"_s, infDoc), u"CTE"_s, 1,
         {u"100"_s});
    Importa(u"321"_s);
    EXPECT_EQ(
        Lista("SELECT GROUP_CONCAT(X, ',') FROM (SELECT TIPO || ':' || NVL(MODELO, '-') || ':' || "
              "NVL(NOTA_ENTRADA_RELACIONADA, 0) || ':' || NVL(NOTA_SAIDA_RELACIONADA, 0) || ':' || "
              "NVL(ID_NOTA_FISCAL_PRODUTOR, 0) || ':' || NVL(NUMERO_DOCUMENTO, '-') || ':' || "
              "NVL(TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY'), '-') || ':' || NVL(SUBSTR(CHAVE_ACESSO, 1, 6), '-') "
              "X FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = :1 ORDER BY "
              "ID_NOTA_ENTRADA_DOCUMENTOS)"),
        u"R:NFP:0:0:9:-:-:-,I:NF:0:0:0:55:02/10/2025:-,E:NFE:41:0:0:-:-:352510,"
        u"S:NFE:0:42:0:-:-:352510,I:-:0:0:0:-:-:-"_s);
}

// An order in the list is recorded as delivered whatever the start date is. The update call is
// made when that date is null or later than the entry date, and left out when the two are equal.
TEST_F(GravacaoFormularioTest, OrdersAreDeliveredAndUpdatedUntilTheClosingStartDate)
{
    Executa(
        "INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, CODIGO_EMPRESA) VALUES "
        "(77, 2025, 1)");
    struct Caso {
        const char* nome;
        bool ordem;
        rtl::Variant inicio; // INICIO_BAIXA_OC_FECHAMENTO
        int entregues, atualizacoes;
    } casos[] = {
        {"without a start date", true, rtl::Null, 1, 1},
        {"starting after the entry date", true, rtl::Variant::fromDateTime(kEntrada + 1), 1, 1},
        {"starting on the entry date", true, rtl::Variant::fromDateTime(kEntrada), 1, 0},
        {"without orders", false, rtl::Null, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORDA.CONFIG_KORDA");
        Executa("INSERT INTO KORDA.CONFIG_KORDA (INICIO_BAIXA_OC_FECHAMENTO) VALUES (:1)", {c.inicio});
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA");
        // Calls stay in the log from one case to the next, so it is emptied before this case's
        // import.
        hostdb::clearGravacaoXmlCalls(Handle());
        TDeParaMotor& m = Abre(NFe310({Item{}}), u"NFE"_s, 1, {});
        if (c.ordem) {
            m.RxMemoryOrdemCompra.Append();
            m.RxMemoryOrdemCompra.FieldByName(u"ANO_ORDEM_COMPRA"_s).SetAsFloat(2025);
            m.RxMemoryOrdemCompra.FieldByName(u"NUMERO_ORDEM_COMPRA"_s).SetAsString(u"77"_s);
            m.RxMemoryOrdemCompra.Post();
        }
        Importa(u"12345"_s);
        EXPECT_EQ(
            DaNota("SELECT COUNT(*) FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = "
                   ":1 AND ANO_ORDEM_COMPRA = 2025 AND NUMERO_ORDEM_COMPRA = 77")
                .toInt(),
            c.entregues);
        int atualizacoes = 0;
        for (const auto& chamada : hostdb::gravacaoXmlCalls(Handle()))
            if (chamada.routine == u"KORDA_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA" &&
                chamada.invoice == std::llround(m.NotaGravada))
                ++atualizacoes;
        EXPECT_EQ(atualizacoes, c.atualizacoes);
    }
}

// The refusing trigger depends on CustoDaNota: without a cost row to copy to the title it would
// not fire. The failure comes in the middle of the writing, so the zeros below show that the
// invoice, its item and title and the learnt mappings are undone together. Category 2 and product
// AB-12 make those mappings new ones.
TEST_F(GravacaoFormularioTest, APackageThatFailsLeavesNothingAndTheFormCanImportAgain)
{
    CustoDaNota();
    Executa("CREATE TRIGGER CUSTO_RECUSADO BEFORE INSERT ON KORDA_FIN__CUSTO_TITULO_PAGAR BEGIN SELECT "
            "RAISE(ABORT, 'ORA-20105: custo do título recusado'); END");
    Item novo;
    novo.cProd = u"AB-12"_s;
    TDeParaMotor& m = Abre(NFe310({novo}, documentos::Dup(u"001"_s, u"2026-05-10"_s, u"100.00"_s)), u"NFE"_s,
                           2, {u"100"_s});
    form->B_Grava->click();
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].startsWith(u"Importação não realizada!\r\r"_s)) << erros[0].toStdString();
    EXPECT_TRUE(erros[0].contains(u"ORA-20105: custo do título recusado"_s)) << erros[0].toStdString();
    EXPECT_FALSE(m.FormularioFechado);
    for (const char* tabela : {"KORDA_MAT.NOTA_ENTRADA", "KORDA_MAT.ITEM_ENTRADA", "KORDA_FIN.TITULO_PAGAR",
                               "KORDA_MAT.DEPARA_NATUREZA_OPERACAO WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2",
                               "KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA",
                               "KORDA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL_FORNECEDOR = 'AB-12'"})
        EXPECT_EQ(Conta(tabela), 0) << tabela;
    // The same form imports once the database takes it.
    Executa("DROP TRIGGER CUSTO_RECUSADO");
    erros.clear();
    Importa(u"12345"_s);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
    EXPECT_EQ(Conta("KORDA_MAT.DEPARA_NATUREZA_OPERACAO WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2"), 1);
    EXPECT_EQ(Conta("KORDA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL_FORNECEDOR = 'AB-12'"), 1);
}

TEST_F(GravacaoFormularioTest, TitlesOfAnInactiveSupplierStopTheImportWithTheEntitysDialog)
{
    // The invoice's issuer is active; the title's supplier is not.
    Executa("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, CPF_CNPJ, ATIVA) VALUES (11, 'Outro', "
            "'RS', '33333333000133', 0)");
    Executa("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) VALUES "
            "(501, 'Outro', '33333333000133', 'RS', 11)");
    TDeParaMotor& m = Abre(NFe310({Item{}}, documentos::Dup(u"001"_s, u"2026-05-10"_s, u"100.00"_s)),
                           u"NFE"_s, 1, {u"100"_s});
    m.RxMTitulos.First();
    m.RxMTitulos.Edit();
    m.RxMTitulos.FieldByName(u"Fornecedor"_s).SetAsFloat(501);
    m.RxMTitulos.Post();
    ui::testing::DialogScript script;
    script.expect(
        u"Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_s);
    // The dialog is followed by an abort, which the import reports under its own heading. The
    // check looks at the supplier in the title's row, changed to 501 after the loading, and not
    // just at the issuer.
    form->B_Grava->click();
    EXPECT_EQ(erros, QStringList{u"Importação não realizada!\r\rOperação cancelada"_s});
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
}

TEST_F(GravacaoFormularioTest, TheTitlesLocalCompanyFallsBackToThePayablesParameter)
{
    Executa("INSERT INTO KORDA_FIN.PARAMETROS (CODIGO_EMPRESA, ID_PARAMETRO, CODIGO_EMPRESA_LOCAL_TIT_PAGAR) "
            "VALUES (1, 1, 4)");
    Abre(NFe310({Item{}}, documentos::Dup(u"001"_s, u"2026-05-10"_s, u"100.00"_s)), u"NFE"_s, 1, {u"100"_s});
    Importa(u"12345"_s);
    // Company 1 imports and the test gives the title no local company, so the 4 of the parameter
    // row is stored.
    EXPECT_EQ(
        DaNota("SELECT CODIGO_EMPRESA_LOCAL FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :1")
            .toInt(),
        4);
}

// The line is worth 100 and the distribution has to match it to the cent: 99.99 is refused and
// leaves no invoice, 100 is stored. The refused round runs first and clears `erros`, which the
// import in the second needs to find empty.
TEST_F(GravacaoFormularioTest, ADirectApplicationMaterialsDistributionIsItsNetValueInCents)
{
    Executa("INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) "
            "VALUES (1, 1, 310, 'Serviços')");
    Executa(
        "INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7, 'Logística', "
        "1), (8, 'Obras', 1)");
    Item servico;
    servico.cProd = u"S-1"_s;
    for (const double distribuido : {99.99, 100.0}) {
        SCOPED_TRACE(distribuido);
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA");
        TDeParaMotor& m = Abre(NFe310({servico}), u"NFE"_s, 1, {u"300"_s});
        m.RxMemoryData.First();
        m.Atribui("AplicacaoDireta", 1);
        // The ST the line states is not part of what is distributed.
        m.Atribui("ValorIcmsST", 5);
        m.RxMemoryData.Post();
        m.BIncluirDistribuicaoClick();
        // Fills the row the button added. Account 310 ends up in CODIGO_EMPENHO and object 7 in
        // its own column, while material 300 and warehouse 5 come from the item's line.
        m.RxMDistribuicaoCusto.Edit();
        m.RxMDistribuicaoCusto.FieldByName(u"CodigoContaContabil"_s).SetAsFloat(310);
        m.RxMDistribuicaoCusto.FieldByName(u"CodigoObjetoCusto"_s).SetAsString(u"7"_s);
        m.RxMDistribuicaoCusto.FieldByName(u"Valor"_s).SetAsFloat(distribuido);
        m.RxMDistribuicaoCusto.Post();
        if (distribuido == 100.0) {
            Importa(u"12345"_s);
            EXPECT_EQ(Lista("SELECT CODIGO_MATERIAL || '|' || CODIGO_EMPENHO || '|' || VALOR || '|' || "
                            "CODIGO_ALMOXARIFADO || '|' || CODIGO_OBJETO_CUSTO FROM "
                            "KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1"),
                      u"300|310|100|5|7"_s);
            // The working copy's row describes its own cost object.
            db::MemDataset& copia = m.RxMDistribuicaoCustoAux;
            // Giving the copy object 8 must look up the name for the copy alone: the main row
            // keeps 7, 'Logística'.
            copia.First();
            copia.Edit();
            copia.FieldByName(u"CodigoObjetoCusto"_s).SetAsString(u"8"_s);
            copia.Post();
            EXPECT_EQ(copia.FieldByName(u"ObjetoCusto"_s).AsString(), u"Obras"_s);
            m.RxMDistribuicaoCusto.First();
            EXPECT_EQ(m.RxMDistribuicaoCusto.FieldByName(u"ObjetoCusto"_s).AsString(), u"Logística"_s);
            continue;
        }
        // A cent short is told, not rounded away.
        ui::testing::DialogScript script;
        script.expect(u"Valor da Distribuição Financeira não confere com os itens da nota. Item:300"_s);
        form->B_Grava->click();
        EXPECT_EQ(erros, QStringList{u"Importação não realizada!\r\rOperação cancelada"_s});
        erros.clear();
        EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    }
}

// The second attempt uses category 2, so a mapping written before the refusal would show up as a
// row of that category. The message names the document, the entry date and the key.
TEST_F(GravacaoFormularioTest, ADocumentAlreadyImportedIsRefusedBeforeAnyWrite)
{
    Abre(NFe310({Item{}}), u"NFE"_s, 1, {u"100"_s});
    Importa(u"12345"_s);
    const int itens = Conta("KORDA_MAT.ITEM_ENTRADA");
    Abre(NFe310({Item{}}), u"NFE"_s, 2, {u"100"_s});
    form->B_Grava->click();
    EXPECT_EQ(erros,
              QStringList{u"Uma nota de entrada com esta chave de acesso já existe cadastrada no "
                          u"sistema\r\rDocumento: 12345\rData de Entrada: 09/12/2025\rChave de Acesso: "
                          u"35251122222222000122550010000123451000012345"_s});
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
    EXPECT_EQ(Conta("KORDA_MAT.ITEM_ENTRADA"), itens);
    EXPECT_EQ(Conta("KORDA_MAT.DEPARA_NATUREZA_OPERACAO WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2"), 0);
}

// The second generation checks the document's key as the current one does:
// a 3.10 NF-e with a wrong check digit is not stored under it.
TEST_F(GravacaoFormularioTest, AKeyWithAWrongCheckDigitIsRefusedBeforeAnyWrite)
{
    // The last digit alone differs, 6 for 5. Mostra takes the key from this same text, so the
    // motor's key and the document's agree and the check digit is what gets it refused.
    Abre(NFe310({Item{}}).replace(u"NFe35251122222222000122550010000123451000012345"_s,
                                  u"NFe35251122222222000122550010000123451000012346"_s),
         u"NFE"_s, 1, {u"100"_s});
    form->B_Grava->click();
    EXPECT_EQ(erros, QStringList{u"Chave de Acesso Inválida!\r\n"_s});
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    EXPECT_FALSE(form->Motor.FormularioFechado);
}

// Calls the motor and not the button, so the exception reaches the test instead of the hook; the
// category text then has to be handed over by hand. MoveArquivo fails once the invoice is
// committed: the row stays, the message says so, and the form is not marked as closed.
TEST_F(GravacaoFormularioTest, AFailureAfterTheCommitSaysTheInvoiceWasSaved)
{
    TDeParaMotor& m = Abre(NFe310({Item{}}), u"NFE"_s, 1, {u"100"_s});
    m.CategoriaEntradaTexto = form->edt_CategoriaEntrada->text();
    m.Entrega.MoveArquivo = [] { throw Excecao(u"Pasta de backup inacessível"_s); };
    try {
        m.B_GravaClick();
        ADD_FAILURE() << "no failure told";
    } catch (const Excecao& e) {
        EXPECT_EQ(
            e.mensagem(),
            u"A nota de entrada foi gravada, mas houve falha após a gravação: Pasta de backup inacessível"_s);
    }
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
    EXPECT_FALSE(m.FormularioFechado);
}

// Both lines have material 100, as in the grouped case, but the second gets ICMS situation 090,
// and the situation is part of what groups lines. Two items of 60 and 40 are stored, the first
// with ICMS credit and the second without.
TEST_F(GravacaoFormularioTest, LinesOfOneMaterialWithAnotherSituationAreItemsOfTheirOwn)
{
    Item a;
    a.cProd = u"X-1"_s;
    a.vProd = u"60.00"_s;
    Item b;
    b.cProd = u"X-2"_s;
    b.vProd = u"40.00"_s;
    TDeParaMotor& m = Abre(NFe310({a, b}), u"NFE"_s, 1, {u"100"_s, u"100"_s});
    // The line is found by the supplier's code, as typing the materials may have moved the rows.
    ASSERT_TRUE(m.RxMemoryData.Locate(u"ProdutoDe"_s, {u"X-2"_s}));
    m.Atribui("IcmsPara", u"090"_s);
    m.RxMemoryData.Post();
    Importa(u"12345"_s);
    EXPECT_EQ(
        Lista("SELECT GROUP_CONCAT(X, ',') FROM (SELECT CODIGO_SITUACAO_TRIBUTARIA || ':' || VALOR_TOTAL || "
              "':' || CREDITA_ICMS X FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1 ORDER BY "
              "CODIGO_SITUACAO_TRIBUTARIA)"),
        u"000:60:1,090:40:0"_s);
}

} // namespace

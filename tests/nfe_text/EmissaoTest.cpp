/*
 * Runs invoice emission end to end against the fixture's database and checks what it leaves
 * behind: files in the folder, rows in the two text log tables, dialogs shown and the exception
 * text when a step fails. A test inserts its invoices, queues the expected dialog answers in a
 * DialogScript and then calls gera with the invoice ids and a type code. The script has to exist
 * before gera, because the dialogs open while gera is running. Text layout is mostly read back
 * from the log rows, split into records at carriage returns.
 */
#include "tests/nfe_text/NfeFixture.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_Preview.h"
#include "module/invoice_entry/U_NFe_Msg.h"

#include "platform/report/Document.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// Records end in a carriage return. Skipping empty parts drops the piece after the last one, so
// last() is a real record and indexes count non-empty records from zero.
QStringList registros(const QString& texto)
{
    return texto.split(u'\r', Qt::SkipEmptyParts);
}

// Turns a thrown exception into a string the tests can compare. Nothing thrown gives an empty
// string, so a non-empty result proves a failure. Exceptions other than Excecao get a prefix of
// their own, so they cannot pass for a message that starts with a step text.
QString mensagemDe(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const Excecao& e) {
        return e.mensagem();
    } catch (const std::exception& e) {
        return u"outra exceção: "_s + QString::fromUtf8(e.what());
    }
    return {};
}

// Flattens the text items in page order and then item order, skipping other kinds of item.
// Positions in the list can therefore be compared to tell which text was generated first.
QStringList textos(const report::Document& doc)
{
    QStringList r;
    for (const auto& page : doc.pages)
        for (const auto& item : page.items)
            if (const auto* t = std::get_if<report::TextItem>(&item))
                r.append(t->text);
    return r;
}

} // namespace

class EmissaoTest : public NfeTest {
protected:
    // Emitted text logged for an incoming invoice. Outgoing invoices log to a different table,
    // read by logSaida, so the helper must match the type code given to gera.
    QString logEntrada(int sequencial)
    {
        return scalar(
            QString(
                u"SELECT NFE FROM KORDA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1"_s)
                .arg(sequencial));
    }
    QString logSaida(int sequencial)
    {
        return scalar(
            QString(u"SELECT NFE FROM KORDA_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA = %1"_s)
                .arg(sequencial));
    }
    // A second supplier whose entity's postal code is not registered.
    void fornecedorSemCep()
    {
        // Supplier 2 belongs to entity 11. Invoices of this supplier end up in the messages dialog
        // instead of getting text.
        exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF, TIPO_ENTIDADE, CEP)"
             " VALUES (11, 'SEM CEP LTDA', '98765432000110', 'SP', 'J', '99999-999')");
        exec("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (2, "
             "'SEM CEP', 11)");
    }
};

// Follows the values through their clean-up: 'ÁGUIA' loses its accent, the registration 'ISENTO'
// becomes a single space, the CGC keeps its digits, and the plate 'AAA-1B.23' becomes AAA1B23.
// Street and number are joined as 'RUA B 5'.
TEST_F(EmissaoTest, CarrierRecordsTakeTheCarrierAndBlankItsExemptRegistration)
{
    exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) VALUES (20, 'AGUIA', "
         "'11.222.333/0001-44', 'J')");
    exec("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, ID_ENTIDADE,"
         " INSCRICAO_ESTADUAL, ENDERECO, NUMERO, CIDADE, UF, PLACA_VEICULO, UF_PLACA) VALUES (1,"
         " 'TRANSPORTES ÁGUIA', '11.222.333/0001-44', 20, 'ISENTO', 'RUA B', '5', 'CASCAVEL', 'PR', "
         "'AAA-1B.23', 'PR')");
    notaEntrada(1, 1001);
    exec("UPDATE KORDA_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 1, TIPO_FRETE = 'F'");
    item(1, 1);
    ui::testing::DialogScript script;
    script.next().answer(ui::mrOk);
    gera({1}, u"ES"_s);
    // Joining the records again lets one contains() check their content, their order and that
    // nothing stands between X, X03, X04 and X18.
    const QString texto = registros(logEntrada(1)).join(u'\n');
    EXPECT_TRUE(texto.contains(u"X|1|\nX03|TRANSPORTES AGUIA| |RUA B 5|PR|CASCAVEL|\nX04|11222333000144|\n"
                               "X18|AAA1B23|PR| |\n"_s))
        << texto.toStdString();
}

// The invoices are stored as 901 to 903 and emitted with first number 50, so they come out as 50,
// 51 and 52.
TEST_F(EmissaoTest, LoadInvoicesInTheTestEnvironmentAreRenumberedFromTheFirstNumber)
{
    // The backslash of the user name is missing from the file name, where DOM\JOAO appears as
    // DOMJOAO.
    db::dialect::setSessionUser(sqlite(), u"DOM\\JOAO"_s, 100);
    for (int n = 1; n <= 3; ++n)
        notaFaturamento(n, 900 + n);
    exec("INSERT INTO KORDA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA) VALUES (1, 'REP')");
    exec("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
         "CODIGO_REPRESENTANTE,"
         " DATA_VENCIMENTO, VALOR, DESCONTO) VALUES (1, '902-1', 1, TO_DATE('30/04/2014', 'DD/MM/YYYY'), 30, "
         "0)");
    exec("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
         "CODIGO_REPRESENTANTE,"
         " DATA_VENCIMENTO, VALOR, DESCONTO) VALUES (2, '902-2', 1, TO_DATE('30/05/2014', 'DD/MM/YYYY'), 20, "
         "10)");
    exec("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
         "SEQUENCIAL_NOTA_SAIDA)"
         " VALUES (1, 2)");
    exec("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
         "SEQUENCIAL_NOTA_SAIDA)"
         " VALUES (2, 2)");
    ui::testing::DialogScript script;
    script.next().answer(ui::mrOk);
    // The ids are passed in descending order on purpose: invoice 1 still gets 50 and invoice 3
    // gets 52, so numbering does not follow the order of the selection.
    gera({3, 2, 1}, u"F"_s, 50);
    const QStringList nomes = arquivos();
    ASSERT_EQ(nomes.size(), 1);
    EXPECT_TRUE(QRegularExpression(u"^NFe_50-52_DOMJOAO_\\d{14}\\(Romaneio_7\\)\\.txt$"_s)
                    .match(nomes.first())
                    .hasMatch())
        << nomes.first().toStdString();
    for (int n = 1; n <= 3; ++n) {
        const QStringList r = registros(logSaida(n));
        ASSERT_GT(r.size(), 2);
        // section() counts from zero, so this is the eighth field of the third record. For n = 2
        // it must be 49 + 2 = 51.
        EXPECT_EQ(r[2].section(u'|', 7, 7), QString::number(49 + n)) << r[2].toStdString();
        EXPECT_TRUE(r.contains(u"X33| |"_s));
    }
    const QStringList segunda = registros(logSaida(2));
    const auto y = segunda.indexOf(u"Y|"_s);
    ASSERT_GE(y, 0);
    // Y02 carries the new number 51, while the Y07 lines keep the title numbers made from 902. The
    // gross value is 30 + 20 = 50.00, and 50.00 less 5.00 gives 45.00. The Y07 lines show the
    // title values without the discount.
    EXPECT_EQ(segunda.mid(y, 4),
              (QStringList{u"Y|"_s, u"Y02|51|50.00|5.00|45.00|"_s, u"Y07|902-1|2014-04-30|30.00|"_s,
                           u"Y07|902-2|2014-05-30|20.00|"_s}));
    const QStringList primeira = registros(logSaida(1));
    EXPECT_TRUE(primeira.contains(u"Y02|||||"_s)) << "no title: four empty fields";
}

TEST_F(EmissaoTest, AdditionalInformationIsCutAt4344Characters)
{
    notaFaturamento(1, 901);
    // Sixty tax rows make the text longer than the limit. Their bases run from 1000 to 1059, so no
    // two rows carry the same figures.
    for (int n = 0; n < 60; ++n)
        exec(
            QString(
                u"INSERT INTO KORDA_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA,"
                " CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, "
                "ALIQUOTA,"
                " IMPOSTO_DEBITADO, OBSERVACOES) VALUES (%1, 1, 3, 1, 5101, %2, 1.65, 1, 'LINHA DE OBSERVACAO')"_s)
                .arg(100 + n)
                .arg(1000 + n));
    ui::testing::DialogScript script;
    script.next().answer(ui::mrOk);
    gera({1}, u"F"_s);
    const QStringList r = registros(logSaida(1));
    const QString z = r.last();
    ASSERT_TRUE(
        z.startsWith(u"Z| |Romaneio: 7. Nat. Op.: 5101 Base Calc. Prod.: 1000.00 Valor PIS Prod.: 1.00"_s))
        << z.left(120).toStdString();
    // The limit applies to the text after 'Romaneio: 7. ', not to the whole record. The fixed part
    // has 18 characters including the closing bar, so the record measures 18 + 4344 = 4362, and
    // the bar survives the cut.
    EXPECT_EQ(z.size(), QString(u"Z| |Romaneio: 7. |"_s).size() + 4344);
}

// Mixes three outcomes in one call: invoice 1 gets text, invoice 2 fails on its supplier's postal
// code, and 999 has no invoice row. The success message comes first and the list of failures
// second.
TEST_F(EmissaoTest, InvoicesWithoutTextAreListedInTheMessagesDialog)
{
    fornecedorSemCep();
    notaEntrada(1, 1001);
    item(1, 1);
    notaEntrada(2, 1002, 2);
    item(2, 2);
    ui::testing::DialogScript script;
    script.next().ofType(ui::mtInformation).answer(ui::mrOk);
    script.expectForm<TF_NFe_Msg>([](TF_NFe_Msg& f) {
        EXPECT_EQ(f.windowTitle(), u"Atenção"_s);
        EXPECT_EQ(f.height(), 233);
        EXPECT_FALSE(f.Panel_Dica->isVisible());
        // One row for three requested ids: 999 is dropped silently and does not appear as a
        // failure.
        EXPECT_EQ(f.StringGrid1->rowCount(), 1);
        EXPECT_EQ(f.StringGrid1->columnCount(), 3);
        QStringList linha;
        for (int c = 0; c < 3; ++c)
            linha.append(f.StringGrid1->item(0, c)->text());
        EXPECT_EQ(linha,
                  (QStringList{u"Nota: 000001002"_s, u"Série: 001"_s, u"Destinatário: 11 - SEM CEP LTDA"_s}));
        EXPECT_EQ(f.StringGrid1->columnWidth(2), 326);
        // The button toggles the hint panel: the height goes from 233 to 370 and back, and the
        // caption's arrows turn with it.
        f.BitBtn_Dica->click();
        EXPECT_EQ(f.height(), 370);
        EXPECT_TRUE(f.Panel_Dica->isVisible());
        EXPECT_EQ(f.BitBtn_Dica->text(), u"Dica <<"_s);
        f.BitBtn_Dica->click();
        EXPECT_EQ(f.height(), 233);
        EXPECT_EQ(f.BitBtn_Dica->text(), u"Dica >>"_s);
        f.BitBtn_Ok->click();
        return ui::mrNone;
    });
    gera({1, 2, 999}, u"ES"_s);
    EXPECT_EQ(script.pending(), 0u);
    const QStringList nomes = arquivos();
    ASSERT_EQ(nomes.size(), 1);
    // The 1 in the header and the single log row both go with the one invoice that got text, not
    // with the three ids requested.
    EXPECT_TRUE(conteudo(nomes.first()).startsWith("NOTA FISCAL|1|\r"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"), u"1"_s);
}

// When no invoice gets text, the information message is skipped as well: the list of failures is
// the only dialog, and the folder stays empty.
TEST_F(EmissaoTest, NoSelectedInvoiceWritesNothingAndListsThemAll)
{
    fornecedorSemCep();
    notaEntrada(2, 1002, 2);
    notaEntrada(3, 1003, 2);
    ui::testing::DialogScript script;
    script.expectForm<TF_NFe_Msg>([](TF_NFe_Msg& f) {
        EXPECT_EQ(f.StringGrid1->rowCount(), 2);
        EXPECT_EQ(f.StringGrid1->item(1, 0)->text(), u"Nota: 000001003"_s);
        return ui::mrOk;
    });
    gera({2, 3}, u"ES"_s);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'\n').toStdString();
    EXPECT_TRUE(arquivos().isEmpty());
}

// Fixes the order of the steps: the log rows are written before the file, and they are still there
// after the file step has thrown.
TEST_F(EmissaoTest, AMissingFolderFailsAtTheFileAfterTheLogRows)
{
    exec(QString(u"UPDATE KORDA_VEN.PARAMETROS SET PASTA_DESTINO_NFE = '%1/nao-existe'"_s).arg(pasta.path()));
    notaEntrada(1, 1001);
    item(1, 1);
    // This invoice gets no item, yet it is logged like the first one, which is why two rows are
    // expected below.
    notaEntrada(2, 1002);
    ui::testing::DialogScript script;
    const QString mensagem = mensagemDe([&] { gera({1, 2}, u"ES"_s); });
    EXPECT_FALSE(mensagem.isEmpty());
    EXPECT_FALSE(mensagem.startsWith(u" - Erro ao salvar o arquivo"_s)) << mensagem.toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"), u"2"_s);
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(EmissaoTest, AnItemQueryFailureCarriesItsStepText)
{
    notaEntrada(1, 1001);
    // Without this table the item query cannot run, so the failure falls inside that step and not
    // in an earlier one.
    exec("DROP TABLE KORDA_MAT.MATERIAL");
    ui::testing::DialogScript script;
    const QString mensagem = mensagemDe([&] { gera({1}, u"ES"_s); });
    EXPECT_TRUE(mensagem.startsWith(u" - Erro ao selecionar os dados do(s) item(ns) da nota: \r"_s))
        << mensagem.toStdString();
    // The step text alone has 56 characters, so a size above 60 shows that the underlying error is
    // appended to it.
    EXPECT_GT(mensagem.size(), 60);
    EXPECT_TRUE(arquivos().isEmpty());
}

// 'XX' is not one of the type codes used elsewhere here (ES, F, FE). It must raise an error
// instead of quietly selecting nothing.
TEST_F(EmissaoTest, UnknownTypeFailsAtTheListQuery)
{
    notaEntrada(1, 1001);
    ui::testing::DialogScript script;
    EXPECT_FALSE(mensagemDe([&] { gera({1}, u"XX"_s); }).isEmpty());
    EXPECT_TRUE(arquivos().isEmpty());
}

// With emitter type 1 there is no text file and no log row. With the conference print off as well,
// neither a dialog nor the application opens.
TEST_F(EmissaoTest, WebEmitterWithoutConferencePrintBuildsAndShowsNothing)
{
    exec("UPDATE KORDA_VEN.PARAMETROS SET TIPO_EMISSOR = 1, IMPRIME_DANFE_CONFERENCIA = 0");
    notaEntrada(1, 1001);
    item(1, 1);
    ui::testing::DialogScript script;
    gera({1}, u"ES"_s, -1, 1);
    EXPECT_TRUE(script.dialogs().empty());
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"), u"0"_s);
    EXPECT_TRUE(abertos.isEmpty());
}

// Two documents go through one report, so the checks rely on text positions to prove that detail
// lines stay with their own invoice. The preview comes first, then the question whose Yes opens
// the application.
TEST_F(EmissaoTest, WebEmitterPrintsTheConferenceAndOpensTheApplicationOnYes)
{
    exec("UPDATE KORDA_VEN.PARAMETROS SET TIPO_EMISSOR = 1, IMPRIME_DANFE_CONFERENCIA = 1");
    for (int n = 1; n <= 2; ++n) {
        notaEntrada(n, 1000 + n);
        item(n, n);
        exec(QString(u"INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO)"
                     " VALUES (%1, 1, 0)"_s)
                 .arg(n));
    }
    // Gives the second invoice's item a text of its own, so that the two documents' item lines can
    // be told apart.
    exec("UPDATE KORDA_MAT.ITEM_ENTRADA SET DETALHES = 'ITEM DA NOTA 2' WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    exec(
        "INSERT INTO KORDA_NFE.DUPLICATA_NOTA_FISCAL (ID_NOTA_FISCAL, NDUP, DVENC, VDUP) VALUES (1, 'DUP-1A',"
        " '2014-04-30', 10.5)");
    exec(
        "INSERT INTO KORDA_NFE.DUPLICATA_NOTA_FISCAL (ID_NOTA_FISCAL, NDUP, DVENC, VDUP) VALUES (1, 'DUP-1B',"
        " '2014-05-30', 10.5)");
    QStringList impresso;
    ui::testing::DialogScript script;
    script.expectForm<TF_Preview>([&](TF_Preview&) {
        // The report is generated while the preview is open, and the texts are kept outside the
        // handler to be checked after gera returns.
        impresso = textos(report::generate(*F_NFe->Relatorio));
        return ui::mrCancel;
    });
    script.expect(u"NF-e(s) gerada(s) com sucesso!\rDeseja transmití-la(s)?"_s)
        .ofType(ui::mtConfirmation)
        .withButtons(ui::mbYesNo)
        .answer(ui::mrYes);
    gera({1, 2}, u"ES"_s, -1, 1);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(abertos, QStringList{u"open http://10.0.0.5:8080/korda-nfe/"_s});
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(impresso.count(u"Destinatário/Remetente"_s), 2);
    // The last recipient heading marks where the second document starts. Smaller positions belong
    // to invoice 1, larger ones to invoice 2.
    const auto grupo2 = impresso.lastIndexOf(u"Destinatário/Remetente"_s);
    const auto dup1 = impresso.indexOf(u"DUP-1A"_s);
    // A text that is not found gives -1, which would also be less than grupo2, so its presence is
    // checked first.
    EXPECT_GE(dup1, 0);
    EXPECT_LT(dup1, grupo2);
    EXPECT_LT(impresso.indexOf(u"DUP-1B"_s), grupo2);
    EXPECT_LT(impresso.indexOf(u"BOMBA DÁGUA"_s), grupo2);
    EXPECT_GT(impresso.indexOf(u"ITEM DA NOTA 2"_s), grupo2);
    EXPECT_EQ(impresso.count(u"Fatura"_s), 4) << "title and column caption per document";
    EXPECT_EQ(impresso.count(u"Dados do Produto/Serviço"_s), 2);
    // The rows stored under key 2 must be gone once the emission has finished.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 2"), u"0"_s);
}

// With environment 1 the first number 50 passed to gera has no effect: the record and the file
// name both keep 901. Invoice 2, whose category produces documents without fiscal validity, gets
// no text and is listed in the messages dialog.
TEST_F(EmissaoTest, LoadInvoicesInProductionKeepTheirNumbersAndLeaveOutDocumentsWithoutFiscalValidity)
{
    exec("UPDATE KORDA_VEN.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 1");
    notaFaturamento(1, 901);
    notaFaturamento(2, 902);
    exec("INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
         "GERA_DOC_SEM_VALIDADE_FISCAL)"
         " VALUES (2, 'SEM VALIDADE', 1)");
    exec("UPDATE KORDA_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 2 WHERE SEQUENCIAL_NOTA_SAIDA = 2");
    ui::testing::DialogScript script;
    script.next().ofType(ui::mtInformation).answer(ui::mrOk);
    script.expectForm<TF_NFe_Msg>([](TF_NFe_Msg& f) {
        EXPECT_EQ(f.StringGrid1->item(0, 0)->text(), u"Nota: 000000902"_s);
        return ui::mrOk;
    });
    gera({1, 2}, u"F"_s, 50);
    EXPECT_EQ(script.pending(), 0u);
    const QStringList r = registros(logSaida(1));
    ASSERT_GT(r.size(), 2);
    EXPECT_EQ(r[2].section(u'|', 7, 7), u"901"_s);
    EXPECT_TRUE(logSaida(2).isEmpty());
    ASSERT_EQ(arquivos().size(), 1);
    EXPECT_TRUE(arquivos().first().startsWith(u"NFe_901-901_DEMO_"_s));
}

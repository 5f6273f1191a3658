/*
 * Checks the path of an e-mail notification from the form to the queue tables. A test normally
 * passes entities to gerenciarNotificacoes, which fills the recipient grid, then adds files and
 * text and presses send; the form validates, replaces the tags for each entity and inserts rows,
 * which are read back with SQL. Other tests call notificar or validarListaDeEmail directly with
 * hand-made notifications. The fixture gives each test a fresh in-memory database with two
 * entities, only one of which has addresses, and two real files to attach. Dialogs are answered by
 * a script that has to be set up before the action that opens them.
 */
#include "module/framework/U_Notify.h"
#include "tests/framework_reports/ReportsTest.h"

#include "hostdb/HostDb.h"
#include "module/framework/U_BancoFramework.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "platform/db/Database.h"
#include "platform/db/MemDataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

TEST(ValidaEmailTest, RulesOfOneAddress)
{
    struct Case {
        const char16_t* email;
        bool valid;
    };
    const Case cases[] = {
        {u"a@b.c", false},        {u"ab@cd.ef", true},
        {u"ana@x.com", true},     {u"ana@.xcom", false},
        {u"ana@xcom.", false},    {u"an@a@x.com", false},
        {u"ana.@x.com", false},   {u".ana@x.com", false},
        {u"anaxcom@", false},     {u"joão@x.com", false},
        {u"ana@xcom", false},     {u"ana x@x.com;", false},
        {u"ana(x)@x.com", false}, {u"compras@korda.com.br", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidaEmail(QString::fromUtf16(c.email)), c.valid)
            << QString::fromUtf16(c.email).toStdString();
}

TEST(NotifyTextTest, TagsReplaceIgnoringCaseAndSizesFormat)
{
    const std::vector<TTag> tags = {{rtl::Variant(u"<numero_nota>"_s), rtl::Variant(u"123"_s)},
                                    {rtl::Variant(u"<FORNECEDOR>"_s), rtl::Variant(u"ACME"_s)}};
    // One tag replaces all its occurrences, whatever the case on either side: the tag <FORNECEDOR>
    // matches <Fornecedor>, and <numero_nota> is replaced twice.
    EXPECT_EQ(SubstituiVariavelMensagem(tags, u"Nota <NUMERO_NOTA> de <Fornecedor> (<numero_nota>)"_s),
              u"Nota 123 de ACME (123)"_s);
    // A missing file gives a size of -1 instead of an error, so a size text alone does not show
    // that the file can be attached.
    EXPECT_EQ(getTamanhoArquivoFormatado(u"/nao/existe.pdf"_s), u"-1 bytes"_s);
}

// Holds the database and builders for attachments, notifications and entities, so that a test
// states only what differs.
class NotifyTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        database = hostdb::createDatabase(u":memory:"_s);
        // Entities and staff come from other schemas of the host; created
        // here when this build's schema does not hold them yet.
        exec(
            u"CREATE TABLE IF NOT EXISTS KORDA_VEN.ENTIDADE (ID_ENTIDADE NUMBER(10) PRIMARY KEY, NOME VARCHAR2(100))"_s);
        exec(u"CREATE TABLE IF NOT EXISTS KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO NUMBER(10) PRIMARY KEY, "
             u"ID_ENTIDADE NUMBER(10), USERNAME VARCHAR2(30))"_s);
        // Entity 10 gets three addresses below and entity 20 none, which gives one filled and one
        // empty recipient row.
        exec(u"INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (10, 'Fornecedor Dez')"_s);
        exec(u"INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (20, 'Fornecedor Vinte')"_s);
        exec(u"INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
             u"VALUES (KORDA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 10, 'CP', 'compras@dez.com.br')"_s);
        // Of another kind than the two CP addresses, so it must be absent from the list that
        // process 2 proposes.
        exec(u"INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
             u"VALUES (KORDA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 10, 'FI', 'financeiro@dez.com.br')"_s);
        exec(u"INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
             u"VALUES (KORDA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 10, 'CP', 'outro@dez.com.br')"_s);
        exec(u"INSERT INTO KORDA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, REMETENTE_DEFAULT) "
             u"VALUES (2, 'nfe@korda.com.br')"_s);
        // The queue stores attachments from disk, so the files must really exist. The name
        // sumiu.pdf, used further down, is left out on purpose.
        QFile a(path(u"todos.pdf"_s));
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("PDF-TODOS");
        a.close();
        QFile b(path(u"so_dez.txt"_s));
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("DEZ");
        b.close();
    }
    void TearDown() override
    {
        // The form creates the shared lookup dialog when the module has not;
        // the module frees it at its end, a test here.
        delete std::exchange(F_PesquisaGlobal2, nullptr);
        DefineBancoFramework(nullptr);
        ReportsTest::TearDown();
    }
    void exec(const QString& sql) { database->Execute(sql); }
    // Gives each record as one string with its cells joined by "|", so a whole result compares
    // with a plain list. The order is only as fixed as the ORDER BY of the query.
    QStringList rows(const QString& sql)
    {
        db::Query q(database.get());
        q.SQL.Add(sql);
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << q.Fields(i).AsString();
            out << cells.join(u'|');
        }
        return out;
    }
    // The path always points into the test's own folder, whether or not the file exists. Entity 0
    // means that the file goes to every recipient, any other number only to that entity.
    TAnexo anexo(const QString& name, double entidade)
    {
        TAnexo a;
        a.nomeArquivo = rtl::Variant(name);
        a.caminhoArquivo = rtl::Variant(path(name));
        a.tamanhoArquivo = rtl::Variant(getTamanhoArquivoFormatado(path(name)));
        a.idEntidade = rtl::Variant(entidade);
        return a;
    }
    // One notification for entity 10, without attachments.
    static TNotificacoes paraDez()
    {
        TNotificacoes n;
        n.chave = rtl::Variant(10);
        n.nome = rtl::Variant(u"Fornecedor Dez"_s);
        n.remetente = rtl::Variant(u"nfe@korda.com.br"_s);
        n.destinatario = rtl::Variant(u"compras@dez.com.br"_s);
        n.assunto = rtl::Variant(u"A"_s);
        n.mensagem = rtl::Variant(u"M"_s);
        // Set to the same number as chave: one is the key stored with the row, the other the
        // entity.
        n.Entidade.idEntidade = rtl::Variant(10);
        return n;
    }
    std::vector<TEntidade> entidades()
    {
        TEntidade dez;
        dez.idEntidade = rtl::Variant(10);
        dez.adicionarTag(rtl::Variant(u"<nome>"_s), rtl::Variant(u"Dez"_s));
        // The tag has no value yet; the form fills in the names of the attached files when it
        // sends. Entity 20 goes without this tag, so that the same text keeps the placeholder
        // there.
        dez.adicionarTag(rtl::Variant(u"<LISTA_ANEXO>"_s), rtl::Variant());
        TEntidade vinte;
        vinte.idEntidade = rtl::Variant(20);
        vinte.adicionarTag(rtl::Variant(u"<nome>"_s), rtl::Variant(u"Vinte"_s));
        return {dez, vinte};
    }
    std::unique_ptr<db::Database> database;
};

TEST_F(NotifyTest, TwoEntitiesQueueTheirRowsWithTheirAttachments)
{
    TF_Notify form(*database);
    // Process 2 selects the sender and the kind of address, the table name is stored with each
    // row, and the 1 ends up as its company. The last argument shows the attachment panel.
    form.gerenciarNotificacoes(2, u"KORDA_MAT.NOTA_ENTRADA"_s, entidades(), 1, true);
    EXPECT_EQ(form.cmbRemetente->currentText(), u"nfe@korda.com.br"_s);
    // Recipients: the purchasing addresses (process 2) joined with ";".
    EXPECT_EQ(form.qryDestinatario->RecordCount(), 2);
    form.qryDestinatario->First();
    EXPECT_EQ(form.qryDestinatario->FieldByName(u"EMAIL"_s).AsString(),
              u"compras@dez.com.br;outro@dez.com.br"_s);
    form.qryDestinatario->Next();
    EXPECT_EQ(form.qryDestinatario->FieldByName(u"EMAIL"_s).AsString(), QString());
    // Stands for a user typing an address for the entity that has none; the capitals matter for
    // the checks at the end.
    form.qryDestinatario->Edit();
    form.qryDestinatario->FieldByName(u"EMAIL"_s).SetAsString(u"Vendas@Vinte.com.br"_s);
    form.qryDestinatario->Post();

    // The shared file is added for entity 0, the other for entity 10 only, so entity 10 should end
    // up with two files and entity 20 with one.
    ASSERT_TRUE(form.adicionarAnexo(anexo(u"todos.pdf"_s, 0), 0));
    ASSERT_TRUE(form.adicionarAnexo(anexo(u"so_dez.txt"_s, 10), 10));
    {
        // Lives in its own block, so it is gone before the script for sending is created.
        ui::testing::DialogScript script;
        script.expect(u"ATENÇÃO: O Arquivo \" todos.pdf\" já foi anexado. Por favor verifique."_s)
            .ofType(ui::mtWarning);
        // A duplicate is refused with a warning and false, and the list stays as it was; the
        // attachment rows counted below confirm it.
        EXPECT_FALSE(form.adicionarAnexo(anexo(u"todos.pdf"_s, 0), 0));
    }
    // Tags are typed in a different case from the one they were registered in, which must not
    // matter.
    form.edtAssunto->setText(u"Nota de <NOME>"_s);
    form.meMensagens->setPlainText(u"Prezado <Nome>, anexos: <lista_anexo>"_s);

    ui::testing::DialogScript script;
    // The order counts: first the question, then the success message.
    script.expect(u"Deseja Enviar as Notificações?"_s).answer(ui::mrYes);
    script.expect(u"Notificações Geradas com Sucesso!"_s).ofType(ui::mtWarning);
    form.btnEnviarClick(nullptr);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // One row per entity, with the tags already replaced: "Nota de <NOME>" becomes "Nota de Dez"
    // and "Nota de Vinte". The typed address is queued with its capitals.
    EXPECT_EQ(
        rows(u"SELECT ID_PROCESSO_NOTIFICACAO, TIPO, ENVIADO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, "
             u"TABELA, "
             u"CHAVE, CODIGO_EMPRESA FROM KORDA.NOTIFICACAO ORDER BY ID_NOTIFICACAO"_s),
        (QStringList{u"2|E|0|nfe@korda.com.br|compras@dez.com.br;outro@dez.com.br|Nota de Dez|Prezado Dez, "
                     u"anexos: todos.pdf; so_dez.txt|KORDA_MAT.NOTA_ENTRADA|10|1"_s,
                     u"2|E|0|nfe@korda.com.br|Vendas@Vinte.com.br|Nota de Vinte|Prezado Vinte, anexos: "
                     u"<lista_anexo>|KORDA_MAT.NOTA_ENTRADA|20|1"_s}));
    EXPECT_EQ(rows(u"SELECT N.CHAVE, A.NOME_ARQUIVO FROM KORDA.NOTIFICACAO_ANEXO A, KORDA.NOTIFICACAO N "
                   u"WHERE N.ID_NOTIFICACAO = A.ID_NOTIFICACAO ORDER BY A.ID_NOTIFICACAO_ANEXO"_s),
              (QStringList{u"10|todos.pdf"_s, u"10|so_dez.txt"_s, u"20|todos.pdf"_s}));
    // The new address is learnt for the entity, in lower case.
    EXPECT_EQ(
        rows(u"SELECT ID_ENTIDADE, TIPO_MAIL, EMAIL FROM KORDA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 20"_s),
        QStringList{u"20|CP|vendas@vinte.com.br"_s});
    // Still the three addresses of SetUp: those already known are not stored a second time.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM KORDA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 10"_s),
              QStringList{u"3"_s});
}

TEST_F(NotifyTest, AFailedAttachmentIsNoSuccess)
{
    TF_Notify form(*database);
    TNotificacoes n = paraDez();
    // This file does not exist, so building the attachment works and only storing it fails.
    TAnexo missing = anexo(u"sumiu.pdf"_s, 0);
    n.ListaAnexos = {missing};
    // Copied before its attachment list is cleared, so the second notification differs from the
    // first only in key, name and the missing file.
    TNotificacoes ok = n;
    ok.chave = rtl::Variant(20);
    ok.nome = rtl::Variant(u"Fornecedor Vinte"_s);
    ok.ListaAnexos.clear();
    ui::testing::DialogScript script;
    script.next().ofType(ui::mtError);
    // The last insert succeeds, yet the first notification lost its attachment.
    EXPECT_FALSE(form.notificar({n, ok}));
    EXPECT_TRUE(script.texts().front().startsWith(u"Erro ao gerar Anexo Notificação. Erro: "_s));
    // Failures are listed as key and name, which tells the caller which recipients to look at.
    EXPECT_EQ(form.NotificacoesComFalha, QStringList{u"10 - Fornecedor Dez"_s});
    EXPECT_EQ(rows(u"SELECT CHAVE FROM KORDA.NOTIFICACAO ORDER BY ID_NOTIFICACAO"_s),
              (QStringList{u"10"_s, u"20"_s})); // the row stays committed
}

// Queued inside the caller's open transaction, the notification is part of
// it: the transaction stays open and the caller's rollback takes it back.
TEST_F(NotifyTest, QueuedInsideTheCallersTransactionCommitsNothing)
{
    TF_Notify form(*database);
    TNotificacoes n = paraDez();
    n.ListaAnexos = {anexo(u"todos.pdf"_s, 0)};
    // The transaction is opened by the caller, so it is also the caller who ends it.
    database->StartTransaction();
    exec(u"INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (30, 'Fornecedor Trinta')"_s);
    // Learning addresses is a second place that could commit, so it runs inside the transaction as
    // well.
    form.GravaEmailsEntidades({n});
    EXPECT_TRUE(form.notificar({n}));
    EXPECT_TRUE(database->InTransaction());
    // The row is visible within the open transaction, so the zero after the rollback really comes
    // from the rollback.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM KORDA.NOTIFICACAO_ANEXO"_s), QStringList{u"1"_s});
    database->Rollback();
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM KORDA.NOTIFICACAO"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM KORDA.NOTIFICACAO_ANEXO"_s), QStringList{u"0"_s});
    // The caller's own insert is the sharpest test: a commit anywhere in between would have kept
    // entity 30.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM KORDA_VEN.ENTIDADE WHERE ID_ENTIDADE = 30"_s), QStringList{u"0"_s});
}

TEST_F(NotifyTest, ValidationNamesTheFirstFailingRuleAndEntity)
{
    TF_Notify form(*database);
    TNotificacoes base;
    base.chave = rtl::Variant(10);
    base.nome = rtl::Variant(u"Dez"_s);
    base.remetente = rtl::Variant(u"nfe@korda.com.br"_s);
    // The second address has a dot right after the @. A check that looked only at the first one
    // would let the list pass.
    base.destinatario = rtl::Variant(u"compras@dez.com.br;outro@.dez.com.br"_s);
    base.assunto = rtl::Variant(u"A"_s);
    base.mensagem = rtl::Variant(u"M"_s);
    struct Case {
        // Points to the field that the case empties; null leaves all fields filled.
        rtl::Variant TNotificacoes::*campo;
        const char16_t* mensagem;
    };
    const Case cases[] = {
        {&TNotificacoes::mensagem, u"É Necessário Informar uma Mensagem para a Entidade: 10 - Dez!"},
        {&TNotificacoes::remetente, u"É Necessário Informar o Remetente para a Entidade: 10 - Dez!"},
        {&TNotificacoes::assunto, u"É Necessário Informar o Assunto para a Entidade: 10 - Dez!"},
        {&TNotificacoes::destinatario, u"É Necessário informar o Email para a Entidade: 10 - Dez!"},
        {nullptr, u"Email Inválido para a Entidade: 10 - Dez!"}, // the second address
    };
    // Each round blanks one field of a fresh copy. For message, sender and subject the bad address
    // is still there, so these rules have to be reported before the address is judged.
    for (const Case& c : cases) {
        TNotificacoes n = base;
        if (c.campo)
            n.*c.campo = rtl::Variant(QString());
        ui::testing::DialogScript script;
        script.expect(QString::fromUtf16(c.mensagem)).ofType(ui::mtWarning);
        EXPECT_FALSE(form.validarListaDeEmail({n}));
    }
    // With both addresses well formed, the same notification passes.
    base.destinatario = rtl::Variant(u"compras@dez.com.br;outro@dez.com.br"_s);
    EXPECT_TRUE(form.validarListaDeEmail({base}));
}

TEST_F(NotifyTest, SelectionButtonsAndNoSelection)
{
    TF_Notify form(*database);
    form.gerenciarNotificacoes(1, u"T"_s, entidades(), 1, false);
    // The form is never shown, so isVisible() would be false anyway; isVisibleTo() asks whether
    // the panel would appear with the form.
    EXPECT_FALSE(form.pnlAnexo->isVisibleTo(&form));
    form.b_InverterSelecaoClick(nullptr);
    // Inverting leaves nobody selected, so all recipients start out selected after loading.
    EXPECT_FALSE(form.ExisteDestinatarioSelecionado());
    ui::testing::DialogScript script;
    // The confirmation comes first and the selection is checked only after a yes, so both dialogs
    // appear even with nothing selected.
    script.expect(u"Deseja Enviar as Notificações?"_s).answer(ui::mrYes);
    script.expect(u"ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."_s);
    form.btnEnviarClick(nullptr);
    form.b_SelecionarTodosClick(nullptr);
    EXPECT_TRUE(form.ExisteDestinatarioSelecionado());
    form.b_DesmarcarTodosClick(nullptr);
    EXPECT_FALSE(form.ExisteDestinatarioSelecionado());
    // Neither the refused sending nor the selection buttons may have queued anything.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM KORDA.NOTIFICACAO"_s), QStringList{u"0"_s});
}

// The recipient grid shows the entities with the process's addresses; the
// address and template choices go through the shared lookup dialog.
TEST_F(NotifyTest, AddressAndTemplateLookups)
{
    DefineBancoFramework(database.get());
    // This address has no kind, so it is not proposed for the purchasing process, yet it can be
    // chosen in the lookup.
    exec(u"INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
         u"VALUES (KORDA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 20, NULL, 'pessoal@vinte.com.br')"_s);
    exec(u"INSERT INTO KORDA.AUTO_TEXTO VALUES (1, 2, 'Divergência <nome>', 'Prezado <nome>,')"_s);
    exec(u"INSERT INTO KORDA.AUTO_TEXTO VALUES (2, 2, 'Nota recebida', 'Recebemos a nota.')"_s);
    // Belongs to process 1 and must be missing from the templates offered for process 2.
    exec(u"INSERT INTO KORDA.AUTO_TEXTO VALUES (3, 1, 'Título', 'Financeiro')"_s);

    TF_Notify form(*database);
    // The shared dialog did not exist before, so the form's constructor must have created it.
    ASSERT_NE(F_PesquisaGlobal2, nullptr);
    form.gerenciarNotificacoes(2, u"KORDA_MAT.NOTA_ENTRADA"_s, entidades(), 1, true);
    ASSERT_EQ(form.grdDestinatario->model()->rowCount(), 2);
    EXPECT_EQ(form.grdDestinatario->model()->text(0, 2), u"Fornecedor Dez"_s);
    EXPECT_EQ(form.grdDestinatario->model()->text(0, 3), u"compras@dez.com.br;outro@dez.com.br"_s);
    // Entity 20 has only the address without a kind, so its cell starts empty.
    EXPECT_EQ(form.grdDestinatario->model()->text(1, 3), QString());

    // Entity 10: only its address of another kind than purchasing is offered.
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& f) {
        EXPECT_EQ(f.Query.RecordCount(), 1);
        EXPECT_EQ(f.Query.Fields(0).AsString(), u"financeiro@dez.com.br"_s);
        EXPECT_EQ(f.Query.Fields(1).AsString(), u"Financeiro"_s);
        // The handler presses OK itself, as a user would, and returns mrNone; the cancelled choice
        // further down returns mrCancel without a click.
        f.B_OK->click();
        return ui::mrNone;
    });
    form.btnEmailDestinatario->click();
    // The chosen address is appended with ";" and the existing ones stay.
    EXPECT_EQ(form.qryDestinatario->FieldByName(u"EMAIL"_s).AsString(),
              u"compras@dez.com.br;outro@dez.com.br;financeiro@dez.com.br"_s);

    // Entity 20 has no address yet: the chosen one (a Null kind reads as
    // personal) becomes its e-mail; a cancelled choice changes nothing.
    form.qryDestinatario->Next();
    script.expectForm<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& f) {
        EXPECT_EQ(f.Query.Fields(1).AsString(), u"Pessoal"_s);
        f.B_OK->click();
        return ui::mrNone;
    });
    form.btnEmailDestinatario->click();
    EXPECT_EQ(form.qryDestinatario->FieldByName(u"EMAIL"_s).AsString(), u"pessoal@vinte.com.br"_s);
    script.expectForm<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2&) { return ui::mrCancel; });
    form.btnEmailDestinatario->click();
    EXPECT_EQ(form.qryDestinatario->FieldByName(u"EMAIL"_s).AsString(), u"pessoal@vinte.com.br"_s);

    // Templates of the process only; the second one is chosen.
    form.meMensagens->setPlainText(u"Bom dia."_s);
    script.expectForm<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& f) {
        EXPECT_EQ(f.Query.RecordCount(), 2);
        EXPECT_EQ(f.Query.FieldNames(), (QStringList{u"CÓDIGO"_s, u"ASSUNTO"_s, u"MENSAGEM"_s}));
        // Moves to the second template before OK; taking the first row by default would give the
        // wrong subject below.
        f.Query.Next();
        f.B_OK->click();
        return ui::mrNone;
    });
    form.btnLocalizarAssunto->click();
    EXPECT_EQ(script.pending(), 0u);
    // The template replaces the subject but is added to the message on a new line, so text already
    // typed is kept.
    EXPECT_EQ(form.edtAssunto->text(), u"Nota recebida"_s);
    EXPECT_EQ(form.meMensagens->toPlainText(), u"Bom dia.\nRecebemos a nota."_s);
}

} // namespace

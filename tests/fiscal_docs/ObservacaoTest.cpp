/*
 * Checks the editor that writes an observation into fiscal documents: the text goes to each NF-e
 * in the manager's selection, or to the single manifest shown. A test points linha at the
 * database, fills the selection, opens the editor through Abre, clicks B_Grava and reads the
 * tables back. Several selected documents need a confirmation first and are written in one
 * transaction, so a failure on one leaves them all as they were.
 */
#include "EdocFixture.h"

#include "module/fiscal_docs/U_eDocObservacao.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DataEdit.h"

#include <QToolButton>

namespace {

// Three incoming invoices with their NF-e, and the manager's selection of them.
class ObservacaoTest : public EdocTest {
protected:
    void SetUp() override
    {
        EdocTest::SetUp();
        // Invoices 1 to 3 get the NF-e ids 101 to 103, all starting with the text 'antes', so an
        // untouched row is easy to recognise.
        for (int i = 1; i <= 3; ++i)
            exec(
                QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                               "ID_NOTA_FISCAL, OBSERVACOES_ADICIONAIS) VALUES (%1, 1, %2, 'antes')")
                    .arg(i)
                    .arg(100 + i));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, INFORMACAO_COMPLEMENTAR) "
                            "VALUES (7, 1, 'antes')"));
        tela = std::make_shared<GerenciadorGravador>(chamadas, vivos, true);
        // The row that the editor's memo shows. It is computed from DUAL with no table behind it,
        // so cached updates keep its edits in memory.
        linha.SQL.SetText(
            QStringLiteral("SELECT :TIPO TIPO, 'texto antigo' OBSERVACOES, 7 ID_DOCUMENTO FROM DUAL"));
        linha.SetCachedUpdates(true);
    }

    // Selects the first invoices by sequence: 2 gives the NF-e ids 101 and 102.
    void Seleciona(int quantas)
    {
        tela->selecionadasNFe.SetDatabase(banco.get());
        tela->selecionadasNFe.SQL.SetText(
            QStringLiteral("SELECT ID_NOTA_FISCAL, 'A' SITUACAO FROM KORDA_MAT.NOTA_ENTRADA "
                           "WHERE SEQUENCIAL_NOTA_ENTRADA <= %1 ORDER BY 1")
                .arg(quantas));
        tela->selecionadasNFe.Open();
    }

    // The editor as the manager configures it, shown, with the memo's text typed.
    std::unique_ptr<TF_eDocObservacao> Abre(const QString& tipo, const QString& situacao,
                                            const QString& texto)
    {
        // The test must have given linha its database before this point, because SetUp leaves it
        // without one.
        linha.ParamByName(QStringLiteral("TIPO")).SetAsString(tipo);
        linha.Open();
        auto f = std::make_unique<TF_eDocObservacao>();
        f->prc_set_situacaoDocumento(situacao);
        f->prc_set_tipoObservacao(tipo);
        f->prc_set_database(banco.get());
        f->prc_set_dsObservacoes(&fonte);
        f->prc_set_telaEdoc(tela);
        f->show();
        // A null text means that nothing is typed, and the memo keeps what linha supplied.
        if (!texto.isNull())
            f->DBMemo1->setPlainText(texto);
        return f;
    }

    // Ordered by sequence, so position 0 is invoice 1 whichever rows were updated.
    QStringList Observacoes()
    {
        QStringList r;
        db::Query q(banco.get());
        q.SQL.Add(QStringLiteral(
            "SELECT OBSERVACOES_ADICIONAIS FROM KORDA_MAT.NOTA_ENTRADA ORDER BY SEQUENCIAL_NOTA_ENTRADA"));
        for (q.Open(); !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
        return r;
    }

    const QString pergunta = QStringLiteral("Atenção! Existe mais de uma NFe selecionada. Esta observação "
                                            "será aplicada em todas NFe´s selecionadas.\n"
                                            "Cofirma a operação?");
    std::shared_ptr<GerenciadorGravador> tela;
    // Built before SetUp creates banco, hence without a connection. It must stay declared before
    // fonte, which keeps its address.
    db::Query linha{nullptr};
    db::DataSource fonte{&linha};
    ui::testing::DialogScript script;

    void TearDown() override
    {
        // Closes the query while the base fixture's database is still in place.
        linha.Close();
        EdocTest::TearDown();
    }
};

TEST_F(ObservacaoTest, OneSelectedDocumentIsWrittenWithoutAsking)
{
    linha.SetDatabase(banco.get());
    Seleciona(1);
    auto f = Abre(QStringLiteral("ne"), QStringLiteral("A"), QStringLiteral("nova observação"));
    f->B_Grava->click();
    // Only the selected invoice changes; the other two keep 'antes'.
    EXPECT_EQ(Observacoes(), (QStringList{QStringLiteral("nova observação"), QStringLiteral("antes"),
                                          QStringLiteral("antes")}));
    EXPECT_TRUE(script.dialogs().empty());
    EXPECT_FALSE(f->isVisible());
}

TEST_F(ObservacaoTest, ThreeSelectedAskOnceAndWriteAll)
{
    linha.SetDatabase(banco.get());
    Seleciona(3);
    script.expect(pergunta).withTitle(QStringLiteral("Atenção")).answer(ui::mrYes);
    auto f = Abre(QStringLiteral("ne"), QStringLiteral("A"), QStringLiteral("igual para todas"));
    f->B_Grava->click();
    EXPECT_EQ(Observacoes(), QStringList(3, QStringLiteral("igual para todas")));
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ObservacaoTest, NoWritesNothingAndStillCloses)
{
    linha.SetDatabase(banco.get());
    Seleciona(3);
    script.expect(pergunta).answer(ui::mrNo);
    auto f = Abre(QStringLiteral("ne"), QStringLiteral("A"), QStringLiteral("não"));
    f->B_Grava->click();
    // The answer No still closes the editor, so the typed text is dropped.
    EXPECT_EQ(Observacoes(), QStringList(3, QStringLiteral("antes")));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(ObservacaoTest, AFailureOnTheSecondRollsBackTheFirst)
{
    linha.SetDatabase(banco.get());
    Seleciona(3);
    // Makes the update of invoice 2 fail after invoice 1 was written. In SQLite, ABORT undoes only
    // the failing statement, so invoice 1 returns to 'antes' only if the whole transaction is
    // rolled back. The trigger needs the SQLite table name, with two underscores in place of the
    // dot.
    exec(QStringLiteral(
        "CREATE TRIGGER KORDA_MAT__FALHA BEFORE UPDATE ON KORDA_MAT__NOTA_ENTRADA "
        "WHEN NEW.SEQUENCIAL_NOTA_ENTRADA = 2 BEGIN SELECT RAISE(ABORT, 'falhou a segunda'); END"));
    script.expect(pergunta).answer(ui::mrYes);
    // Only the type is fixed here, because the text carries the database's own error; its start
    // and the trigger's message are checked below.
    script.next().ofType(ui::mtError);
    auto f = Abre(QStringLiteral("ne"), QStringLiteral("A"), QStringLiteral("nunca"));
    f->B_Grava->click();
    EXPECT_EQ(Observacoes(), QStringList(3, QStringLiteral("antes")));
    // Stops the test here if a dialog is missing, since the lines below read the second one by
    // index.
    ASSERT_EQ(script.dialogs().size(), 2u);
    EXPECT_TRUE(script.dialogs()[1].request.text.startsWith(u"Problemas ao gravar Observações!\n"))
        << script.dialogs()[1].request.text.toStdString();
    EXPECT_TRUE(script.dialogs()[1].request.text.contains(u"falhou a segunda"));
    EXPECT_FALSE(banco->InTransaction());
}

TEST_F(ObservacaoTest, ACancelledDocumentIsReadOnlyAndSavesTheUnchangedText)
{
    linha.SetDatabase(banco.get());
    Seleciona(1);
    auto f = Abre(QStringLiteral("ne"), QStringLiteral("C"), QString());
    EXPECT_TRUE(f->DBMemo1->isReadOnly());
    EXPECT_EQ(f->DBMemo1->toPlainText(), u"texto antigo");
    f->B_Grava->click();
    // The invoice held 'antes' before, so finding the memo's text there proves that saving still
    // writes when the memo is read-only.
    EXPECT_EQ(Observacoes().at(0), u"texto antigo");
}

TEST_F(ObservacaoTest, TheManifestShownGetsItsComplementaryInformation)
{
    linha.SetDatabase(banco.get());
    // No selection is made for a manifest: the document is the one in linha, whose ID_DOCUMENTO is
    // 7.
    auto f = Abre(QStringLiteral("mdf"), QStringLiteral("A"), QStringLiteral("informação do manifesto"));
    EXPECT_FALSE(f->DBMemo1->isReadOnly());
    f->B_Grava->click();
    EXPECT_EQ(Valor(QStringLiteral("SELECT INFORMACAO_COMPLEMENTAR FROM KORDA_FIS.MDFE WHERE ID_MDFE = 7")),
              u"informação do manifesto");
    // Q_NFeSelecionada logs each call, so an empty log shows that the NF-e selection was not asked
    // for through it.
    EXPECT_TRUE(chamadas.empty());
}

} // namespace

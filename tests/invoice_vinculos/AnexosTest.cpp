/*
 * Drives the attachments page of the invoice editor, whose list joins the invoice's own files
 * (TIPO N) with those of its payable titles (TIPO T). Each test prepares rows or files, opens
 * invoice 2 through the editor and scripts the dialogs before the action that raises them. The add
 * and change form works on the current record of the list's own query, so the tests fill fields
 * there and save through the form. Opened files go to a recording shell, which outlives the editor
 * so that the removal of the copies can be checked after it closes.
 */
#include "VinculosFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Anexos.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Anexos_Novo.h"
#include "platform/db/DbError.h"
#include "platform/os/RecordingShell.h"
#include "platform/ui/DataGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Invoice 2 with a payable title (88231/1) that has an attachment of its own.
class AnexosTest : public VinculosTest {
protected:
    void SetUp() override
    {
        VinculosTest::SetUp();
        // A fatal failure here keeps the test body from running without a folder to write to.
        ASSERT_TRUE(pasta.isValid());
        Executa("INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
                "NUMERO_TITULO, CODIGO_FORNECEDOR, CODIGO_EMPRESA, ORIGEM) VALUES (7001, 2, '88231/1', 102, "
                "1, 'M')");
        // The content is bound as bytes, so the test that opens the attachment can compare the
        // copy with exactly these.
        Executa(
            u"INSERT INTO KORDA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, "
            u"DESCRICAO, NOME_ARQUIVO, ARQUIVO) VALUES (1, 7001, 'BOLETO', 'boleto.pdf', :A)"_s,
            {{"A", rtl::Variant(QByteArray("%PDF boleto"))}});
    }

    // Writes a file into the test's folder and returns its full path. The QFile closes when it
    // goes out of scope, so the content is on disk by the time the caller uses the path.
    QString Arquivo(const char* nome, const QByteArray& conteudo)
    {
        const QString caminho = pasta.filePath(QString::fromUtf8(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }

    // The invoice's own attachments as stored, in order of their key: description, file name and
    // content length parted by bars, rows by semicolons. The length shows that the content was
    // saved and not just the name. Without rows the text is empty; attachments of titles are not
    // included.
    QString Anexos()
    {
        return Valor("SELECT LISTAGG(DESCRICAO || '|' || NOME_ARQUIVO || '|' || LENGTH(ARQUIVO), ';') WITHIN "
                     "GROUP (ORDER BY ID_NOTA_ENTRADA_ANEXOS) FROM KORDA_MAT.NOTA_ENTRADA_ANEXOS "
                     "WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
            .toString();
    }

    // Deletes itself and its files when the fixture is destroyed, so each test starts with an
    // empty folder.
    QTemporaryDir pasta;
};

// The page has its section, so the editor shows it; the list holds the
// title's attachment, which opens but cannot be changed or deleted.
TEST_F(AnexosTest, AnexoDoTituloListadoAbertoENaoAlteravel)
{
    // Stands before the editor is opened and lives on after it, because the last check needs the
    // recorded path once the editor is gone.
    os::RecordingShell shell;
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        EXPECT_TRUE(TF_Nota_Entrada_Detalhe_Novo::TemControles(f.tabAnexos));
        EXPECT_TRUE(f.PageControl1->isTabVisible(u"tabAnexos"_s));
        TNota_Entrada_Anexos& a = *f.Anexos;
        ASSERT_EQ(a.Q_NotaEntradaAnexos.RecordCount(), 1);
        EXPECT_EQ(a.grd_Anexos->model()->text(0, 0), u"Título - 88231/1"_s);
        EXPECT_EQ(a.grd_Anexos->model()->text(0, 2), u"boleto.pdf"_s);
        f.PageControl1->setActivePage(f.tabAnexos);
        f.PageControl1Change(f.PageControl1);
        EXPECT_FALSE(a.B_ModificaAnexos->isEnabled());
        EXPECT_FALSE(a.B_ExcluiAnexos->isEnabled());
        // Calls the handler directly, past the disabled button. No form is scripted, so the
        // handler itself has to turn the title's row away.
        a.B_ModificaAnexosClick();
        // Row 0, column 2 is the cell with the file name, the one checked above as boleto.pdf.
        a.grd_Anexos->OnLinkClick(a.grd_Anexos, 0, 2);
        ASSERT_EQ(shell.opened().size(), 1);
        QFile copia(shell.opened().front());
        ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
        // The copy is read while the editor is still open, since closing it removes the file.
        EXPECT_EQ(copia.readAll(), QByteArray("%PDF boleto"));
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(QFile::exists(shell.opened().front())) << "the copy goes when the editor closes";
}

// Add: no file is refused; the chosen file is stored with the row in the
// form's save. Change of the description only keeps the file; a row of the
// invoice can be changed and deleted.
TEST_F(AnexosTest, ArquivoGravadoComALinhaEMantidoNaAlteracao)
{
    const QString nf = Arquivo("nf 88231.pdf", "%PDF-1.4 nota 88231");
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Anexos& a = *f.Anexos;
        // The same query feeds the grid and the form, so a field set here is what the form saves.
        db::Query& q = a.Q_NotaEntradaAnexos;
        script.expectForm<TF_Nota_Entrada_Detalhe_Anexos_Novo>(
            [&](TF_Nota_Entrada_Detalhe_Anexos_Novo& form) {
                q.FieldByName(u"DESCRICAO"_s).SetAsString(u"NOTA DIGITALIZADA"_s);
                script
                    .expect(
                        u"OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."_s)
                    .ofType(ui::mtError);
                // The description is already filled, so the missing file is the sole reason for
                // this refusal.
                EXPECT_THROW(form.B_GravaClick(form.B_Grava), rtl::AbortException);
                script.next().ofKind(ui::DialogKind::OpenFile).answer(ui::mrOk, nf);
                form.B_Anexo->click();
                EXPECT_EQ(form.arquivoAnexado, nf);
                EXPECT_EQ(q.FieldByName(u"NOME_ARQUIVO"_s).AsString(), u"nf 88231.pdf"_s);
                // Now the reverse: the file is chosen and only the description is missing, which
                // gets its own message.
                q.FieldByName(u"DESCRICAO"_s).Clear();
                script
                    .expect(
                        u"OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor "
                        u"verifique."_s)
                    .ofType(ui::mtError);
                EXPECT_THROW(form.B_GravaClick(form.B_Grava), rtl::AbortException);
                q.FieldByName(u"DESCRICAO"_s).SetAsString(u"NOTA DIGITALIZADA"_s);
                form.B_GravaClick(form.B_Grava);
                // A successful save uses up the chosen path. Were it kept, a later change of the
                // description would look like a new file.
                EXPECT_TRUE(form.arquivoAnexado.isEmpty());
                return ui::mrNone;
            });
        a.MenuItem18->trigger();
        // 19 is the byte count of the content written at the start, "%PDF-1.4 nota 88231".
        EXPECT_EQ(Anexos(), u"NOTA DIGITALIZADA|nf 88231.pdf|19"_s);
        ASSERT_EQ(q.RecordCount(), 2);
        // The list now has the title's row as well, so the invoice's own row is sought by its type
        // before the buttons are checked.
        ASSERT_TRUE(q.Locate(u"TIPO"_s, {rtl::Variant(u"N"_s)}));
        EXPECT_EQ(q.FieldByName(u"ORIGEM"_s).AsString(), u"Nota Entrada"_s);
        EXPECT_TRUE(a.B_ModificaAnexos->isEnabled());

        // No file is chosen this time; the length must still be 19 afterwards, so the save may not
        // write an empty content over the stored one.
        script.expectForm<TF_Nota_Entrada_Detalhe_Anexos_Novo>(
            [&](TF_Nota_Entrada_Detalhe_Anexos_Novo& form) {
                q.FieldByName(u"DESCRICAO"_s).SetAsString(u"NF 88231 ASSINADA"_s);
                form.B_GravaClick(form.B_Grava);
                return ui::mrNone;
            });
        a.B_ModificaAnexosClick();
        EXPECT_EQ(Anexos(), u"NF 88231 ASSINADA|nf 88231.pdf|19"_s);

        // Deleting acts on the current row, so the position is set again and not taken for granted
        // after the save.
        ASSERT_TRUE(q.Locate(u"TIPO"_s, {rtl::Variant(u"N"_s)}));
        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
        a.B_ExcluiAnexosClick();
        EXPECT_EQ(q.RecordCount(), 1);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Anexos(), QString());
    // The title's attachment lives in a table of its own, which the deletion must not touch.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR_ANEXOS").toInt(), 1);
}

// A file that cannot be read fails the save whole: no row is left, and the
// next try with a readable file stores it as a first one would.
TEST_F(AnexosTest, ArquivoIlegivelDesfazAGravacao)
{
    // This path is never created, so the dialog returns a name that has nothing behind it.
    const QString sumido = pasta.filePath(u"sumido.pdf"_s);
    const QString bom = Arquivo("bom.pdf", "%PDF bom");
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Anexos& a = *f.Anexos;
        script.expectForm<TF_Nota_Entrada_Detalhe_Anexos_Novo>(
            [&](TF_Nota_Entrada_Detalhe_Anexos_Novo& form) {
                a.Q_NotaEntradaAnexos.FieldByName(u"DESCRICAO"_s).SetAsString(u"COMPROVANTE"_s);
                script.next().ofKind(ui::DialogKind::OpenFile).answer(ui::mrOk, sumido);
                form.B_AnexoClick();
                // Choosing the file raised nothing; the error appears only when the save reads the
                // content.
                EXPECT_THROW(form.B_GravaClick(form.B_Grava), db::DbError);
                EXPECT_EQ(Anexos(), QString());
                // The same form stays open for another try. The description is not typed again,
                // yet the final check expects it, so the failed save must keep what was entered.
                script.next().ofKind(ui::DialogKind::OpenFile).answer(ui::mrOk, bom);
                form.B_AnexoClick();
                form.B_GravaClick(form.B_Grava);
                return ui::mrNone;
            });
        a.B_AdicionaAnexosClick();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    // 8 is the length of "%PDF bom", so the content is that of the second file.
    EXPECT_EQ(Anexos(), u"COMPROVANTE|bom.pdf|8"_s);
}

// Only documents open, each copy in a folder of its own (two files of one
// name do not overwrite each other); a program is refused and never handed
// to the desktop. The copies go when the editor closes.
TEST_F(AnexosTest, SoDocumentosAbremCadaCopiaEmSuaPasta)
{
    // Row 11 shares its file name with the title's attachment from the set-up. Row 12 is stored
    // with a folder in its name, while the refusal below is expected to quote only instala.exe.
    Executa(u"INSERT INTO KORDA_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, "
            u"DESCRICAO, NOME_ARQUIVO, ARQUIVO) VALUES (11, 2, 'A', 'boleto.pdf', :A), "
            u"(12, 2, 'B', 'C:\\TEMP\\instala.exe', :B)"_s,
            {{"A", rtl::Variant(QByteArray("%PDF nota"))}, {"B", rtl::Variant(QByteArray("MZ"))}});
    os::RecordingShell shell;
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Anexos& a = *f.Anexos;
        db::Query& q = a.Q_NotaEntradaAnexos;
        // Keys come from two tables and could coincide, so the type is part of the search: 11 is
        // the invoice's row, 1 the title's.
        for (const int id : {11, 1}) {
            ASSERT_TRUE(
                q.Locate(u"ID_ANEXO;TIPO"_s, {rtl::Variant(id), rtl::Variant(id == 1 ? u"T"_s : u"N"_s)}));
            a.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick();
        }
        ASSERT_TRUE(q.Locate(u"ID_ANEXO"_s, {rtl::Variant(12)}));
        script
            .expect(u"Operação não permitida! O arquivo \"instala.exe\" não é um documento e não pode ser "
                    u"aberto. Por favor verifique."_s)
            .ofType(ui::mtError);
        EXPECT_THROW(a.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(), rtl::AbortException);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    // Two openings for three attempts: the program never reached the shell.
    ASSERT_EQ(shell.opened().size(), 2);
    const QFileInfo primeira(shell.opened()[0]), segunda(shell.opened()[1]);
    EXPECT_EQ(primeira.fileName(), u"boleto.pdf"_s);
    EXPECT_EQ(segunda.fileName(), u"boleto.pdf"_s);
    // With equal names, only separate folders keep the second copy from replacing the first.
    EXPECT_NE(primeira.absolutePath(), segunda.absolutePath());
    EXPECT_TRUE(primeira.absolutePath().startsWith(shell.tempFolder()));
    EXPECT_FALSE(primeira.exists());
    // The folder made for the copy has to go too, not just the file in it.
    EXPECT_FALSE(QDir(primeira.absolutePath()).exists());
    // An empty temporary folder also shows that the refused program left nothing behind.
    EXPECT_TRUE(QDir(shell.tempFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A closed, cancelled or denied invoice: scrolling to its own attachment does
// not enable change and delete.
TEST_F(AnexosTest, NotaFechadaNaoReabilitaAlteracao)
{
    for (const char* situacao : {"F", "C", "R"}) {
        SCOPED_TRACE(situacao);
        Executa(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET SITUACAO = :S WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s,
                {{"S", rtl::Variant(QString::fromUtf8(situacao))}});
        // An open query keeps the rows it has read, so it is reopened for the editor to see the
        // new status.
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
        // Row 11 from the previous pass must go, or inserting the same key again would clash.
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA_ANEXOS");
        Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, "
                "DESCRICAO, NOME_ARQUIVO) VALUES (11, 2, 'A', 'a.pdf')");
        ui::testing::DialogScript script;
        Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            TNota_Entrada_Anexos& a = *f.Anexos;
            ASSERT_EQ(a.Q_NotaEntradaAnexos.RecordCount(), 2);
            // The title's row comes first and the invoice's own second: moving onto the latter is
            // the step that enables both buttons on an open invoice, and here it must not.
            for (const char* tipo : {"T", "N"}) {
                ASSERT_TRUE(a.Q_NotaEntradaAnexos.Locate(u"TIPO"_s, {rtl::Variant(QString::fromUtf8(tipo))}));
                EXPECT_FALSE(a.B_ModificaAnexos->isEnabled());
                EXPECT_FALSE(a.B_ExcluiAnexos->isEnabled());
            }
            f.B_Sair->click();
        });
    }
}

/*
 * Checks the two report dialog bases, TF_Print_Form and TF_Print_Form5, and the export dialog that
 * saves a report as PDF or a query as a spreadsheet. The permission check is shared by the forms,
 * so the fixture swaps in one that grants everything and puts the former one back afterwards; a
 * test may nest its own swap in between. Message boxes and print dialogs are answered by a
 * DialogScript, which has to be filled before the action that opens them. Tests that depend on
 * keyboard focus first wait for an active window.
 */
#include "module/framework/C_Print_Form.h"
#include "module/framework/U_RelatorioExportar.h"
#include "tests/framework_reports/ReportsTest.h"

#include "platform/db/MemDataset.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "tests/export/SheetCells.h"
#include "tests/export/ZipReader.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A report dialog whose print handler clicks again while it runs.
class TF_Relatorio_Teste : public TF_Print_Form {
public:
    int impressoes = 0;
    bool falha = false;
    // The count rises before the nested click, so a form that let that click through would call
    // this again and again without end.
    void B_ImprimeClick(QObject*) override
    {
        ++impressoes;
        B_Imprime->click(); // a second click while printing is ignored
        if (falha)
            throw std::runtime_error("falhou");
    }
};

// The dialogs' behaviour apart from the rights: every form may print (the
// rights themselves are tested with the rights table below).
class PrintFormTest : public ReportsTest {
protected:
    // The base fixture is set up first. DefineVerificaPermissao hands back the check it replaces,
    // and that is kept for TearDown.
    void SetUp() override
    {
        ReportsTest::SetUp();
        m_verifica =
            TF_Print_Form::DefineVerificaPermissao([](const QString&, const QString&) { return true; });
    }
    // Restores the former check before the base fixture goes, in the reverse order of SetUp, so
    // the grant does not leak into later tests.
    void TearDown() override
    {
        TF_Print_Form::DefineVerificaPermissao(m_verifica);
        ReportsTest::TearDown();
    }

private:
    TF_Print_Form::TVerificaPermissao m_verifica;
};

TEST_F(PrintFormTest, SecondClickWhileOneRunsIsIgnored)
{
    TF_Relatorio_Teste form;
    form.B_Imprime->click();
    EXPECT_EQ(form.impressoes, 1);
    EXPECT_FALSE(form.BotaoClicado);
    form.falha = true;
    // The failing run still counts, making 2; its exception does not leave click() but arrives as
    // one entry in errors.
    form.B_Imprime->click();
    EXPECT_EQ(form.impressoes, 2);
    EXPECT_FALSE(form.BotaoClicado); // cleared also when the handler fails
    EXPECT_EQ(errors, QStringList{u"falhou"_s});
    form.falha = false;
    form.B_Imprime->click();
    EXPECT_EQ(form.impressoes, 3);
}

TEST_F(PrintFormTest, PendingEditIsStoredBeforeTheHandlerRuns)
{
    TF_Print_Form5 form;
    auto* edit = new QLineEdit(form.Panel_Client);
    QString stored;
    QString seen;
    QObject::connect(edit, &QLineEdit::editingFinished, &form, [&] { stored = edit->text(); });
    form.EventoVisualizaFilho = [&](QObject*) { seen = stored; };
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyClicks(edit, u"10"_s);
    // click() does not move the focus, so the edit is not finished by itself; the form has to
    // finish it before calling the handler. In the other order seen would stay empty.
    form.B_Visualiza->click();
    EXPECT_EQ(seen, u"10"_s);
}

TEST_F(PrintFormTest, ButtonsFollowThePrintRightOfTheForm)
{
    QStringList asked;
    // A nested swap: previous is the fixture's grant. The lambda refers to the local asked list,
    // so it must be removed before the test ends.
    const auto previous =
        TF_Print_Form::DefineVerificaPermissao([&](const QString& acao, const QString& nome) {
            asked << acao + u' ' + nome;
            return false;
        });
    TF_Print_Form form;
    // Set before show, because the check is asked about the form by its object name when it is
    // shown; one question settles both buttons.
    form.setObjectName(u"F_Relatorio_Notas"_s);
    form.show();
    EXPECT_EQ(asked, QStringList{u"print F_Relatorio_Notas"_s});
    EXPECT_FALSE(form.B_Imprime->isEnabled());
    EXPECT_FALSE(form.B_Visualiza->isEnabled());
    TF_Print_Form::DefineVerificaPermissao(previous);
    EXPECT_EQ(form.B_Sair->text(), u"&Sair"_s);
    EXPECT_EQ(form.windowTitle(), u"Relatorio"_s);
}

TEST_F(PrintFormTest, Form5HidesExportAndCarriesSend)
{
    TF_Print_Form5 form;
    form.show();
    EXPECT_FALSE(form.B_Exportar->isVisible());
    EXPECT_TRUE(form.B_Envia->isVisible());
    EXPECT_EQ(form.B_Envia->toolTip(), u"Enviar E-mail"_s);
}

// A report with one row in a low band, hence one page. The rows come first so that they outlive
// the report given their address.
struct Relatorio {
    report::MemoryRowSource rows{{{u"N"_s, true}}};
    report::Report report;
    Relatorio()
    {
        rows.appendRow({rtl::Variant(1)});
        report.addBand(report::BandType::Detail, u"D"_s, 20)
            .add<report::DataText>(u"T"_s, {0, 0, 50, 17})
            .field = u"N"_s;
        report.setSource(&rows);
    }
};

TEST_F(PrintFormTest, SavingWithoutPathAsksForItAndFocusesThePathBox)
{
    TF_RelatorioExportar form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.cxComboFormaExportar->currentText(), u"Excel"_s);
    ui::testing::DialogScript script;
    script.expect(u"Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"_s)
        .ofType(ui::mtInformation);
    // Starts the save itself; with the path box empty it stops at the message and leads the user
    // back to that box.
    form.B_Localiza->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(form.caminho->hasFocus());
}

TEST_F(PrintFormTest, PdfOntoAnExistingFileIsWrittenOnlyOnYes)
{
    Relatorio r;
    TF_RelatorioExportar form;
    form.ppRelatorio = &r.report;
    form.show();
    form.cxComboFormaExportar->setCurrentText(u"PDF"_s);
    // Given without an extension: the form adds .pdf, which is why the existing relatorio.pdf
    // brings up the question.
    form.caminho->setText(path(u"relatorio"_s));
    QFile old(path(u"relatorio.pdf"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("antigo");
    old.close();
    {
        ui::testing::DialogScript script;
        script.expect(u"O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"_s)
            .ofType(ui::mtWarning)
            .answer(ui::mrNo);
        form.B_Localiza->click();
        EXPECT_EQ(script.pending(), 0u);
    }
    // The six bytes of antigo are still there, so No left the file untouched.
    EXPECT_EQ(QFileInfo(path(u"relatorio.pdf"_s)).size(), 6);
    ui::testing::DialogScript script;
    script.expect(u"O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"_s)
        .answer(ui::mrYes);
    script.expect(u"Relatório exportado com sucesso"_s).ofType(ui::mtInformation);
    form.B_Localiza->click();
    EXPECT_EQ(pdfPages(path(u"relatorio.pdf"_s)), 1);
}

TEST_F(PrintFormTest, SpreadsheetOfAQueryWithoutRowsHasTheHeaderOnly)
{
    db::MemDataset q;
    q.AddField(u"CODIGO"_s, db::FieldType::Integer);
    // The header uses the display label where one is set; CODIGO has none and appears under its
    // field name.
    q.AddField(u"NOME"_s, db::FieldType::String, 20).DisplayLabel = u"Nome"_s;
    q.CreateDataSet();
    TF_RelatorioExportar form;
    form.Q_Registro = &q;
    form.show();
    form.caminho->setText(path(u"consulta.xlsx"_s));
    QStringList opened;
    ui::testing::DialogScript script;
    script.expect(u"Exportação concluída! \nDeseja visualizar a planilha?"_s)
        .withTitle(u".:: Processo Concluído ::."_s)
        .answer(ui::mrNo);
    form.B_Localiza->click();
    EXPECT_EQ(script.pending(), 0u);
    const SheetCells cells = readXlsx(path(u"consulta.xlsx"_s));
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells.at({0, 0}).text, u"CODIGO"_s);
    EXPECT_EQ(cells.at({0, 1}).text, u"Nome"_s);
    QByteArray workbook;
    ASSERT_TRUE(readZipMember(path(u"consulta.xlsx"_s), u"xl/workbook.xml"_s, workbook));
    EXPECT_TRUE(QString::fromUtf8(workbook).contains(u"<sheet name=\"Relatório\""_s))
        << workbook.toStdString();
}

// A grid and a memo on the client panel, as report dialogs lay them out.
template <class Base> struct ComGrade : Base {
    // Edit1, Memo1 and Grid are created in the order Enter is expected to visit them, as Qt's
    // default tab order follows creation. The this-> prefix is required because Panel_Client comes
    // from a template-dependent base.
    ComGrade()
    {
        auto* layout = new QVBoxLayout(this->Panel_Client);
        Edit1 = new QLineEdit(this->Panel_Client);
        Memo1 = new QPlainTextEdit(this->Panel_Client);
        Grid = new QTableView(this->Panel_Client);
        Model.setRowCount(2);
        Model.setColumnCount(3);
        Grid->setModel(&Model);
        layout->addWidget(Edit1);
        layout->addWidget(Memo1);
        layout->addWidget(Grid);
    }
    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    QTableView* Grid;
    QStandardItemModel Model;
};

// Leaves the focus on Memo1, where the callers carry on. A failed ASSERT here returns from this
// helper only, so the calling test still continues.
template <class Form> void EnterNaGradeAvancaColuna(Form& form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Grid->setFocus();
    // From column 1 of row 1, Enter goes to column 2 and then wraps to column 0 of the same row,
    // not to another row.
    form.Grid->setCurrentIndex(form.Model.index(1, 1));
    QTest::keyClick(form.Grid, Qt::Key_Return);
    EXPECT_EQ(form.Grid->currentIndex(), form.Model.index(1, 2));
    QTest::keyClick(form.Grid, Qt::Key_Return);
    EXPECT_EQ(form.Grid->currentIndex(), form.Model.index(1, 0)) << "after the last column, the first";
    EXPECT_EQ(form.focusWidget(), form.Grid);
    form.Edit1->setFocus();
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.Memo1);
}

TEST_F(PrintFormTest, EnterInAGridSelectsTheNextColumnOnBothLines)
{
    ComGrade<TF_Print_Form> classica;
    EnterNaGradeAvancaColuna(classica);
    // The classic line moves on from a memo too; the 5 line keeps Enter there.
    QTest::keyClick(classica.Memo1, Qt::Key_Return);
    EXPECT_EQ(classica.focusWidget(), classica.Grid);
    ComGrade<TF_Print_Form5> nova;
    EnterNaGradeAvancaColuna(nova);
    QTest::keyClick(nova.Memo1, Qt::Key_Return);
    EXPECT_EQ(nova.focusWidget(), nova.Memo1);
    // Enter in the empty memo inserted one line break, which proves the key was used there rather
    // than ignored.
    EXPECT_EQ(nova.Memo1->toPlainText(), u"\n"_s);
}

TEST_F(PrintFormTest, ThePrintDialogOffersPageNumbersAndKeepsThePrinterChosen)
{
    TF_Print_Form classica;
    TF_Print_Form5 nova;
    for (ui::PrintDialog* dialogo : {&classica.PrintDialog1, &nova.PrintDialog1}) {
        ui::testing::DialogScript script;
        script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk, u"Matricial"_s);
        EXPECT_TRUE(dialogo->Execute());
        ASSERT_EQ(script.dialogs().size(), 1u);
        EXPECT_TRUE(script.dialogs()[0].request.pageNumbers);
        EXPECT_EQ(dialogo->PrinterName, u"Matricial"_s);
    }
}

TEST_F(PrintFormTest, SpreadsheetErrorsAreReportedWithTheirMessage)
{
    db::MemDataset q;
    q.AddField(u"CODIGO"_s, db::FieldType::Integer);
    q.CreateDataSet();
    TF_Print_Form5 form;
    ui::testing::DialogScript script;
    script
        .expect(
            u"Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."_s)
        .ofType(ui::mtInformation);
    // The folder does not exist, so writing fails; the method turns that into a message box and
    // lets nothing reach errors.
    form.exportar_excel2(q, path(u"nao/existe/pasta.xlsx"_s));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace

// The title's stored files: the list, the attachment dialog and the
// opening of a stored file through the desktop.
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos.h"

#include "module/framework/C_MenuGrade.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "platform/db/Params.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

// Builds the page in dependency order: the query with its statements and events, then the widgets,
// then the dialog. The event handlers use buttons, menu items and a dialog that are created
// further down, so the query must not be opened or posted before this method has finished.
void TF_Titulo_Pagar_Detalhe::CriaPaginaAnexos()
{
    db::Database* banco = &DataModule_Library->Database1;
    Q_TituloPagarAnexos.Name = u"Q_TituloPagarAnexos"_s;
    Q_TituloPagarAnexos.SetDatabase(banco);
    // The list leaves out the ARQUIVO column, so filling the grid does not fetch the stored
    // contents. That column is written by a statement of its own in AfterPost.
    Q_TituloPagarAnexos.SQL.SetText(
        u"SELECT ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO\n"
        u"  FROM KORDA_FIN.TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        u" ORDER BY ID_TITULO_PAGAR_ANEXOS"_s);
    // With cached updates a posted row reaches the table only through ApplyUpdates, which
    // AfterPost calls. The three statements below are what it runs.
    Q_TituloPagarAnexos.SetCachedUpdates(true);
    UPD_TituloPagarAnexos.InsertSQL.SetText(
        u"INSERT INTO KORDA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, "
        u"DESCRICAO,\n"
        u"  NOME_ARQUIVO) VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)"_s);
    // The OLD_ parameter carries the key as it was read, so the row is still found if the key
    // field itself has been changed.
    UPD_TituloPagarAnexos.ModifySQL.SetText(
        u"UPDATE KORDA_FIN.TITULO_PAGAR_ANEXOS SET ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS,\n"
        u"  SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DESCRICAO = :DESCRICAO, NOME_ARQUIVO = "
        u":NOME_ARQUIVO\n"
        u" WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS"_s);
    UPD_TituloPagarAnexos.DeleteSQL.SetText(
        u"DELETE FROM KORDA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS"_s);
    Q_TituloPagarAnexos.SetUpdateObject(&UPD_TituloPagarAnexos);
    // The key is drawn from the sequence at insert time, not by the database on write, because
    // AfterPost needs it to address the same row when it stores the file. The title number is
    // copied from the title record, which must therefore already have one.
    Q_TituloPagarAnexos.AfterInsert = [this](db::Dataset& d) {
        d.FieldByName(u"ID_TITULO_PAGAR_ANEXOS"_s)
            .SetAsFloat(ProximoSequencial(u"KORDA_FIN.SQ_TITULO_PAGAR_ANEXOS"_s));
        d.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    };
    // The file name is tested before the description, so with both empty the message about the
    // file comes first.
    Q_TituloPagarAnexos.BeforePost = [](db::Dataset& d) {
        if (d.FieldByName(u"NOME_ARQUIVO"_s).AsString().isEmpty())
            Recusa(u"OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."_s,
                   ui::mtError);
        if (d.FieldByName(u"DESCRICAO"_s).AsString().isEmpty())
            Recusa(
                u"OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."_s,
                ui::mtError);
    };
    // Writes in two steps: first the row through the cached updates, then the file's bytes through
    // a plain UPDATE by key. The order matters, since the UPDATE would match no row if a new
    // attachment had not been inserted yet.
    Q_TituloPagarAnexos.AfterPost = [this](db::Dataset& d) {
        Q_TituloPagarAnexos.ApplyUpdates();
        Q_TituloPagarAnexos.CommitUpdates();
        QString& arquivo = F_Titulo_Pagar_Detalhe_Anexos->arquivoAnexado;
        // No path means no file was chosen since the last one was stored, for example when only
        // the description changed. The stored contents then stay as they are.
        if (arquivo.isEmpty())
            return;
        db::Query q(&DataModule_Library->Database1);
        q.SQL.SetText(u"UPDATE KORDA_FIN.TITULO_PAGAR_ANEXOS SET ARQUIVO = :ARQUIVO\n"
                      u" WHERE ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS"_s);
        // The file is read now, not when it was chosen, so it must still be at that path when the
        // row is posted.
        q.ParamByName(u"ARQUIVO"_s).LoadFromFile(arquivo);
        q.ParamByName(u"ID_TITULO_PAGAR_ANEXOS"_s)
            .SetValue(d.FieldByName(u"ID_TITULO_PAGAR_ANEXOS"_s).Value());
        q.ExecSQL();
        // The variable is a reference to the dialog's field, so this empties the field itself.
        // Otherwise the next post, perhaps of another row, would store this file again.
        arquivo.clear();
    };
    // Changing and deleting need a current row, so their buttons and menu items follow the result
    // of each opening. Buttons and actions share only QObject as a base, hence the "enabled"
    // property set by name.
    Q_TituloPagarAnexos.AfterOpen = [this](db::Dataset& d) {
        for (QObject* o : {static_cast<QObject*>(B_ModificaAnexos), static_cast<QObject*>(B_ExcluiAnexos),
                           static_cast<QObject*>(Modifica_Anexo), static_cast<QObject*>(Exclui_Anexo)})
            o->setProperty("enabled", !d.IsEmpty());
    };
    DS_TituloPagarAnexos.SetDataSet(&Q_TituloPagarAnexos);

    auto* coluna = new QVBoxLayout(tabAnexos);
    auto* barra = new QWidget(tabAnexos);
    auto* linha = new QGridLayout(barra);
    const auto botao = [&](const char* nome, const QString& caption, int c) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QString::fromUtf8(nome));
        b->setText(caption);
        linha->addWidget(b, 0, c);
        return b;
    };
    B_AdicionaAnexos = botao("B_AdicionaAnexos", u"&Adiciona"_s, 0);
    B_ModificaAnexos = botao("B_ModificaAnexos", u"&Modifica"_s, 1);
    B_ExcluiAnexos = botao("B_ExcluiAnexos", u"E&xclui"_s, 2);
    // The empty fourth column takes the spare width and keeps the three buttons together on the
    // left.
    linha->setColumnStretch(3, 1);
    coluna->addWidget(barra);
    cxGridAnexos = new ui::DataGrid(tabAnexos);
    cxGridAnexos->setObjectName(u"cxGridAnexos"_s);
    cxGridAnexos->setDataSource(&DS_TituloPagarAnexos);
    cxGridAnexos->addColumn(u"DESCRICAO"_s, u"Descrição"_s);
    ui::GridColumn arquivo;
    arquivo.FieldName = u"NOME_ARQUIVO"_s;
    arquivo.Caption = u"Arquivo"_s;
    arquivo.Kind = ui::ColumnKind::HyperLink;
    cxGridAnexos->addColumn(arquivo);
    coluna->addWidget(cxGridAnexos, 1);
    // The keyboard shortcuts belong to the grid's menu items; the tool buttons have only their Alt
    // mnemonics.
    Adiciona_Anexo =
        AdicionaItemGrade(cxGridAnexos, u"Adiciona_Anexo"_s, u"&Adiciona"_s, QKeySequence(Qt::Key_Insert));
    Modifica_Anexo = AdicionaItemGrade(cxGridAnexos, u"Modifica_Anexo"_s, u"&Modifica"_s,
                                       QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui_Anexo = AdicionaItemGrade(cxGridAnexos, u"Exclui_Anexo"_s, u"E&xclui"_s,
                                     QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // A button and its menu item run the same handler, and so do the two pairs below. The handler
    // tests the button, so both members of a pair must be enabled and disabled together.
    for (QObject* o : {static_cast<QObject*>(B_AdicionaAnexos), static_cast<QObject*>(Adiciona_Anexo)})
        LigaClique(o, [this](QObject*) { B_AdicionaAnexosClick(); });
    for (QObject* o : {static_cast<QObject*>(B_ModificaAnexos), static_cast<QObject*>(Modifica_Anexo)})
        LigaClique(o, [this](QObject*) { B_ModificaAnexosClick(); });
    for (QObject* o : {static_cast<QObject*>(B_ExcluiAnexos), static_cast<QObject*>(Exclui_Anexo)})
        LigaClique(o, [this](QObject*) { B_ExcluiAnexosClick(); });
    // A double click arrives whatever the state of the button, which is why the handler checks
    // that state itself.
    cxGridAnexos->OnDblClick = [this](ui::DataGrid*) { B_ModificaAnexosClick(); };
    cxGridAnexos->OnLinkClick = [this](ui::DataGrid* grade, int linha, int) {
        // AbreAnexo reads the key from the current record, so the clicked row has to become
        // current first.
        grade->model()->setCurrentRow(linha);
        AbreAnexo();
    };
    // The dialog's constructor binds its fields to DS_TituloPagarAnexos, and AfterPost reaches the
    // dialog through this global pointer, so it has to exist before the first attachment is
    // posted.
    F_Titulo_Pagar_Detalhe_Anexos = new TF_Titulo_Pagar_Detalhe_Anexos(*this);
}

// Sets the buttons again each time it runs. A query that is not open counts as having no
// attachments, so only adding is offered then.
void TF_Titulo_Pagar_Detalhe::tabAnexosShow()
{
    const bool temAnexos = Q_TituloPagarAnexos.Active() && !Q_TituloPagarAnexos.IsEmpty();
    for (QObject* o : {static_cast<QObject*>(B_AdicionaAnexos), static_cast<QObject*>(Adiciona_Anexo)})
        o->setProperty("enabled", true);
    for (QObject* o : {static_cast<QObject*>(B_ModificaAnexos), static_cast<QObject*>(B_ExcluiAnexos),
                       static_cast<QObject*>(Modifica_Anexo), static_cast<QObject*>(Exclui_Anexo)})
        o->setProperty("enabled", temAnexos);
}

void TF_Titulo_Pagar_Detalhe::HabilitaAnexos(bool Habilita)
{
    // The grid is null until CriaPaginaAnexos has run, so an earlier call does nothing. The tool
    // buttons are not touched here.
    if (cxGridAnexos)
        cxGridAnexos->setEnabled(Habilita);
}

// Lists the attachments of the current title. The parameter takes effect only on opening, hence
// the close first; the opening also runs AfterOpen, which sets the buttons again.
void TF_Titulo_Pagar_Detalhe::ReabreAnexos()
{
    Q_TituloPagarAnexos.Close();
    Q_TituloPagarAnexos.ParamByName(u"SEQUENCIAL_TITULO_PAGAR"_s)
        .SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_TituloPagarAnexos.Open();
}

void TF_Titulo_Pagar_Detalhe::B_AdicionaAnexosClick()
{
    if (!B_AdicionaAnexos->isEnabled())
        return;
    if (Editando()) {
        // The new attachment copies its title number from the title record, so a title still being
        // inserted goes through GravaEEdita before the dialog opens.
        if (m_lista.Q_TituloPagar.State() == db::DataSetState::Insert)
            GravaEEdita();
        F_Titulo_Pagar_Detalhe_Anexos->NovoRegistro(Q_TituloPagarAnexos);
    }
    // Puts the title in edit state if it is not there, unless v_nota_entrada_fechado is set. A
    // click made outside editing skips the dialog above and does only this and the relisting.
    if (!v_nota_entrada_fechado && !Editando())
        m_lista.Q_TituloPagar.Edit();
    ReabreAnexos();
}

// Reached from the button, the menu item and a double click on the grid; the enabled test covers
// all three, including an empty list.
void TF_Titulo_Pagar_Detalhe::B_ModificaAnexosClick()
{
    if (!B_ModificaAnexos->isEnabled())
        return;
    if (m_lista.Q_TituloPagar.State() == db::DataSetState::Insert)
        GravaEEdita();
    F_Titulo_Pagar_Detalhe_Anexos->AlteraRegistro(Q_TituloPagarAnexos);
}

void TF_Titulo_Pagar_Detalhe::B_ExcluiAnexosClick()
{
    if (!B_ExcluiAnexos->isEnabled())
        return;
    F_Titulo_Pagar_Detalhe_Anexos->ExcluiRegistro(Q_TituloPagarAnexos);
    // Reading the list again also brings the buttons up to date: after the last attachment is
    // deleted, AfterOpen finds no rows and disables changing and deleting.
    ReabreAnexos();
}

void TF_Titulo_Pagar_Detalhe::AbreAnexo()
{
    if (!Q_TituloPagarAnexos.Active() || Q_TituloPagarAnexos.IsEmpty())
        return;
    // The "T" fills the argument that the invoice's attachment dialog takes from its TIPO column;
    // the key goes with it to name the stored file.
    m_copiasAnexos.AbreAnexo(DataModule_Library->Database1, u"T"_s,
                             Q_TituloPagarAnexos.FieldByName(u"ID_TITULO_PAGAR_ANEXOS"_s).Value());
}

// The buttons of the invoice page beside "&Vencimentos": the attachments of
// the current invoice, enabled while there is one.
void TF_Titulo_Pagar_Detalhe::CriaBotoesNotaEntrada(QWidget* Barra)
{
    B_AnexosNotaEntrada = new QToolButton(Barra);
    B_AnexosNotaEntrada->setObjectName(u"B_AnexosNotaEntrada"_s);
    B_AnexosNotaEntrada->setText(u" &Anexos"_s);
    // The bar must already have a layout, because it is used here without a test.
    Barra->layout()->addWidget(B_AnexosNotaEntrada);
    LigaClique(B_AnexosNotaEntrada, [this](QObject*) { B_AnexosNotaEntradaClick(); });
    Vencimentos1 =
        AdicionaItemGrade(cxGrid2, u"Vencimentos1"_s, u"&Vencimentos"_s, QKeySequence(Qt::ALT | Qt::Key_V));
    LigaClique(Vencimentos1, [this](QObject*) { Vencimentos1Click(); });
    // Wraps a handler that is already set, so that it still runs, and runs first, before the
    // button is updated. A handler assigned to these events after this method would replace the
    // wrapper, and the button would stop following the invoices.
    const auto habilita = [this](db::Dataset::Event base) {
        return [this, base = std::move(base)](db::Dataset& d) {
            if (base)
                base(d);
            B_AnexosNotaEntrada->setEnabled(!d.IsEmpty());
        };
    };
    Q_NotaEntrada.AfterOpen = habilita(std::move(Q_NotaEntrada.AfterOpen));
    Q_NotaEntrada.AfterScroll = habilita(std::move(Q_NotaEntrada.AfterScroll));
    // Until the first opening or scroll of the invoices there is no current one, so the button
    // starts disabled.
    B_AnexosNotaEntrada->setEnabled(false);
}

void TF_Titulo_Pagar_Detalhe::B_AnexosNotaEntradaClick()
{
    if (!B_AnexosNotaEntrada->isEnabled() || !Q_NotaEntrada.Active() || Q_NotaEntrada.IsEmpty())
        return;
    // The dialog is a local object given the editor's own copies by reference, so the files it
    // opens are also covered by RemoveCopiasAnexos.
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada anexos(m_copiasAnexos);
    anexos.Abre(Q_NotaEntrada.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    // The list is opened before this test, so an invoice without attachments gets a message in
    // place of an empty window.
    if (anexos.Q_NotaEntradaAnexos.IsEmpty())
        ui::MessageDlg(u"ATENÇÃO! A Nota Fiscal selecionada não possue anexos."_s, ui::mtWarning, ui::mbOK);
    else
        anexos.ShowModal();
}

void TF_Titulo_Pagar_Detalhe::Vencimentos1Click()
{
    // The menu item has no state of its own here; it obeys the button that does the same work.
    if (SpeedButton6->isEnabled())
        SpeedButton6Click();
}

void TF_Titulo_Pagar_Detalhe::RemoveCopiasAnexos()
{
    m_copiasAnexos.Remove();
}

// The attachment dialog.

TF_Titulo_Pagar_Detalhe_Anexos* F_Titulo_Pagar_Detalhe_Anexos = nullptr;

// The fields bind to the same data source as the grid, so the dialog works on whichever attachment
// is current there. The editor is kept by reference and must outlive the dialog.
TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(TF_Titulo_Pagar_Detalhe& Editor)
    : TF_DetailGrid2(&Editor)
    , m_editor(Editor)
{
    setObjectName(u"F_Titulo_Pagar_Detalhe_Anexos"_s);
    setWindowTitle(u"Título Pagar Detalhe Anexos"_s);
    auto* grade = new QGridLayout(Panel_Client);
    grade->addWidget(new QLabel(u"Arquivo"_s, Panel_Client), 0, 0);
    edtArquivo = new ui::DataEdit(Panel_Client);
    edtArquivo->setObjectName(u"edtArquivo"_s);
    edtArquivo->setDataSource(&Editor.DS_TituloPagarAnexos);
    edtArquivo->setDataField(u"NOME_ARQUIVO"_s);
    // The name cannot be typed: it is set by B_AnexoClick together with the path, which keeps the
    // name shown in step with the file to be stored.
    edtArquivo->setReadOnly(true);
    grade->addWidget(edtArquivo, 0, 1);
    B_Anexo = new QToolButton(Panel_Client);
    B_Anexo->setObjectName(u"B_Anexo"_s);
    B_Anexo->setText(u"..."_s);
    grade->addWidget(B_Anexo, 0, 2);
    grade->addWidget(new QLabel(u"Descrição"_s, Panel_Client), 1, 0);
    edtDescricao = new ui::DataMemo(Panel_Client);
    edtDescricao->setObjectName(u"edtDescricao"_s);
    edtDescricao->setDataSource(&Editor.DS_TituloPagarAnexos);
    edtDescricao->setDataField(u"DESCRICAO"_s);
    grade->addWidget(edtDescricao, 1, 1, 1, 2);
    // The file choice is a replaceable function, so another source of paths can be assigned
    // without touching B_AnexoClick.
    EscolheArquivo = [this] { return QFileDialog::getOpenFileName(this, QString(), QString(), u"*.*"_s); };
    connect(B_Anexo, &QToolButton::clicked, this, [this] { ui::guard([&] { B_AnexoClick(); }); });
    ui::events(edtArquivo).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            // The key is passed by reference; setting it to zero marks F3 as handled.
            key = 0;
            B_AnexoClick();
        }
    };
    FirstTabField = edtArquivo;
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow(QObject* Sender)
{
    // Drops a path left from a showing that was cancelled. Without this, AfterPost would store
    // that file in the next row posted.
    arquivoAnexado.clear();
    edtArquivo->setFocus();
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_NovoClick(QObject* Sender)
{
    Foca(edtArquivo);
    TF_DetailGrid2::B_NovoClick(Sender);
}

// Keeps the full path in arquivoAnexado for AfterPost and puts only the file name in the row:
// choosing /tmp/nota.pdf stores "nota.pdf".
void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick()
{
    const QString caminho = EscolheArquivo ? EscolheArquivo() : QString();
    // A cancelled choice, or no function assigned, leaves both the row and the earlier path
    // unchanged.
    if (caminho.isEmpty())
        return;
    arquivoAnexado = caminho;
    edtDescricao->setFocus();
    db::Query& q = m_editor.Q_TituloPagarAnexos;
    // A field can be written only in edit or insert state. A row being inserted is left in that
    // state.
    if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert)
        q.Edit();
    q.FieldByName(u"NOME_ARQUIVO"_s).SetAsString(QFileInfo(caminho).fileName());
}

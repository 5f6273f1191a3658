/*
 * Edits one invoice layout and opens its report template in the designer. The description is
 * edited through the list form's MainTable, while the template is read and written by ppQ_Reports,
 * a separate query with cached updates on the same table. Opening the designer runs LoadReport,
 * which builds an empty report, recreates the pipelines that offer the fields of three queries,
 * and loads the stored template if there is one. ppQ_Reports then stays open on that row, because
 * GravaModelo, called from the designer's save and from its closing question, updates it there.
 * Pipelines owns the row sources that the designer only points to.
 */
#include "module/printing/U_LayoutNotaFiscalDetalhe.h"

#include "module/edoc_manager/prints/U_eDoc_NotaFormulario_SQL.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/printing/U_LayoutNotaFiscal.h"
#include "platform/db/WorkUnit.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Designer.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TF_LayoutNotaFiscalDetalhe* F_LayoutNotaFiscalDetalhe = nullptr;

TppDBPipeline::TppDBPipeline() = default;
TppDBPipeline::~TppDBPipeline() = default;

namespace {

// The outer joins keep the certificate when its supplier, currency or company parameters are
// missing; those columns are then null. TRUNC removes the time of day from the creation date.
const QString kSQL_Comprovante_Retencao =
    u"SELECT C.ID_RELACIONAMENTO_RETENCAO_IVA,\n"
    u"       C.NUMERO_COMPROVANTE_RETENCAO,\n"
    u"       C.DATA_PAGAMENTO_FATURA,\n"
    u"       TRUNC(C.DATA_CRIACAO) DATA_COMPROVANTE,\n"
    u"       C.VALOR_TRANSACAO,\n"
    u"       C.IVA_INCLUIDO,\n"
    u"       C.VALOR_TOTAL_TRANSACAO,\n"
    u"       C.VALOR_RETENCAO5,\n"
    u"       C.VALOR_RETENCAO10,\n"
    u"       C.VALOR_TOTAL_RETENCAO,\n"
    u"       F.RAZAO_SOCIAL,\n"
    u"       F.CGC,\n"
    u"       I.CIFRA,\n"
    u"       P.ID_LAYOUT_COMPROVANTE_RETENCAO,\n"
    u"       P.RETENCAO_ALIQUOTA_5,\n"
    u"       P.RETENCAO_ALIQUOTA_10,\n"
    u"       "
    u"KORDA_FIS.PKG_COMPROVANTE_RETENCAO_IVA.RETORNA_TITULOS_COMPROVANTE(C.ID_COMPROVANTE_RETENCAO_IVA) "
    u"NUMERO_TITULOS,\n"
    u"       KORDA.EXTENSO_ESPANHOL(C.VALOR_TOTAL_RETENCAO, C.CODIGO_INDICE) VALOR_TOTAL_EXTENSO\n"
    u"  FROM KORDA_FIS.COMPROVANTE_RETENCAO_IVA C,\n"
    u"       KORDA_MAT.FORNECEDOR F,\n"
    u"       KORDA_FIN.INDICE I,\n"
    u"       KORDA_FIS.PARAMETRO_RETENCAO_IVA P\n"
    u" WHERE C.ID_RELACIONAMENTO_RETENCAO_IVA = :ID_RELACIONAMENTO_RETENCAO_IVA\n"
    u"   AND F.CODIGO_FORNECEDOR(+) = C.CODIGO_FORNECEDOR\n"
    u"   AND I.CODIGO_INDICE(+) = C.CODIGO_INDICE\n"
    u"   AND P.CODIGO_EMPRESA(+) = C.CODIGO_EMPRESA"_s;

} // namespace

TF_LayoutNotaFiscalDetalhe::TF_LayoutNotaFiscalDetalhe(TF_LayoutNotaFiscal& Lista)
    : TF_DetailGrid5(&Lista)
    , DS_NotaFiscal(&Q_NotaFiscal)
    , DS_ItemNota(&Q_ItemNota)
    , DS_Imprime_Comprovante_Retencao(&Q_Imprime_Comprovante_Retencao)
    , m_lista(Lista)
{
    setObjectName(u"F_LayoutNotaFiscalDetalhe"_s);
    setWindowTitle(u"Detalhes Layout Nota Fiscal"_s);
    auto* grade = new QGridLayout(Panel_Client);
    grade->addWidget(new QLabel(u"Código"_s, Panel_Client), 0, 0);
    DBText1 = ui::create<ui::DataEdit>(Panel_Client, u"DBText1"_s);
    // Bound to the list's data source, so this editor and the grid share one current row and one
    // edit state.
    DBText1->setDataSource(&Lista.DS_MainTable);
    DBText1->setDataField(u"ID_LAYOUT_NOTA_FISCAL"_s);
    DBText1->setReadOnly(true);
    DBText1->dataLink().ReadOnly = true;
    DBText1->setFocusPolicy(Qt::NoFocus);
    grade->addWidget(DBText1, 0, 1);
    grade->addWidget(new QLabel(u"Descrição"_s, Panel_Client), 1, 0);
    DBEditDescricao = ui::create<ui::DataEdit>(Panel_Client, u"DBEditDescricao"_s);
    DBEditDescricao->setDataSource(&Lista.DS_MainTable);
    DBEditDescricao->setDataField(u"DESCRICAO"_s);
    DBEditDescricao->setCharCase(ui::CharCase::ecUpperCase);
    DBEditDescricao->setMaxLength(40);
    grade->addWidget(DBEditDescricao, 1, 1);
    GroupBox1 = ui::create<QGroupBox>(Panel_Client, u"GroupBox1"_s);
    GroupBox1->setTitle(u"Layout"_s);
    auto* caixa = new QHBoxLayout(GroupBox1);
    B_AbrirArquivo = ui::create<QPushButton>(GroupBox1, u"B_AbrirArquivo"_s);
    B_AbrirArquivo->setText(u"A&brir Arquivo"_s);
    caixa->addWidget(B_AbrirArquivo);
    caixa->addStretch();
    grade->addWidget(GroupBox1, 2, 0, 1, 2);
    grade->setRowStretch(3, 1);
    LigaClique(B_AbrirArquivo, [this](QObject*) { B_AbrirArquivoClick(); });
    FirstTabField = DBEditDescricao;

    ppQ_Reports.Name = u"ppQ_Reports"_s;
    ppQ_Reports.SetDatabase(&DataModule_Library->Database1);
    // By the layout's key as well: two layouts may share a description, and
    // the template must go back to the row it came from.
    ppQ_Reports.SQL.SetText(u"SELECT * FROM KORDA_FIS.LAYOUT_NOTA_FISCAL\n"
                            u" WHERE DESCRICAO = :NOME\n"
                            u"   AND ID_LAYOUT_NOTA_FISCAL = :ID_LAYOUT_NOTA_FISCAL"_s);
    // Writes only the template, found by the old key, so it cannot undo a change of description
    // made through MainTable.
    ppUpd_Reports.ModifySQL.SetText(u"UPDATE KORDA_FIS.LAYOUT_NOTA_FISCAL SET\n"
                                    u"  LAYOUT = :LAYOUT\n"
                                    u"WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL"_s);
    // With cached updates a Post stays in memory, and the statement above is sent only by
    // ApplyUpdates in GravaModelo.
    ppQ_Reports.SetCachedUpdates(true);
    ppQ_Reports.SetUpdateObject(&ppUpd_Reports);

    for (db::Query* q : {&Q_NotaFiscal, &Q_ItemNota, &Q_Imprime_Comprovante_Retencao})
        q->SetDatabase(&DataModule_Library->Database1);
    Q_NotaFiscal.Name = u"Q_NotaFiscal"_s;
    Q_ItemNota.Name = u"Q_ItemNota"_s;
    Q_Imprime_Comprovante_Retencao.Name = u"Q_Imprime_Comprovante_Retencao"_s;
    Q_Imprime_Comprovante_Retencao.SQL.SetText(kSQL_Comprovante_Retencao);
}

TF_LayoutNotaFiscalDetalhe::~TF_LayoutNotaFiscalDetalhe()
{
    // The row sources refer to the queries' data sets, so they are released before those are
    // closed.
    DestroiFonteDados();
    for (db::Query* q : {&ppQ_Reports, &Q_NotaFiscal, &Q_ItemNota, &Q_Imprime_Comprovante_Retencao})
        q->Close();
    if (F_LayoutNotaFiscalDetalhe == this)
        F_LayoutNotaFiscalDetalhe = nullptr;
}

void TF_LayoutNotaFiscalDetalhe::B_AbrirArquivoClick()
{
    db::Query& tabela = m_lista.MainTable;
    ExecutaOnExit();
    // The template is saved by updating an existing row, so a new or changed layout is stored
    // before the designer opens. Edit then puts the table back into editing for the user.
    if (tabela.State() == db::DataSetState::Insert || tabela.State() == db::DataSetState::Edit) {
        Grava();
        tabela.Edit();
    }
    // LoadReport searches by description as well as key. Oracle treats an empty text as null,
    // which equals nothing, so a layout without a description would not be found.
    if (tabela.FieldByName(u"DESCRICAO"_s).AsString().trimmed().isEmpty())
        throw Excecao(u"É necessário preencher o campo Descrição! Por favor, verifique!"_s);
    DesignReport();
}

void TF_LayoutNotaFiscalDetalhe::DesignReport()
{
    LoadReport();
    // No transaction is held while the designer is open: saving the template
    // takes a short one of its own, so a designer left open locks nobody out.
    auto designer = std::make_unique<report::Designer>(CurrentReport, this);
    // A plain pointer for DesignerClose; the local unique_ptr remains the owner.
    RB_Designer = designer.get();
    // Declared after the designer and so destroyed before it: RB_Designer is null again by the
    // time the designer goes, also when an exception leaves this method.
    struct Libera {
        TF_LayoutNotaFiscalDetalhe* editor;
        ~Libera() { editor->RB_Designer = nullptr; }
    } libera{this};
    designer->setWindowTitle(u"Gerador de Relatórios"_s);
    designer->setAllowSaveToFile(true);
    designer->onSave = [this](report::Report& modelo) { GravaModelo(modelo); };
    designer->OnCloseQuery = [this](QObject* sender, bool& podeFechar) { DesignerClose(sender, podeFechar); };
    // Only the visible pipelines are offered, as raw pointers to their row sources, so Pipelines
    // must not be cleared before ShowModal returns.
    std::vector<report::DesignerPipeline> dados;
    for (const auto& p : Pipelines)
        if (p->Visible)
            dados.push_back({p->UserName, p->Fonte.get()});
    designer->setPipelines(std::move(dados));
    // Set after the preparation, so that closing without any edit does not bring up the question
    // in DesignerClose.
    designer->setModified(false);
    designer->centreOnOwner();
    designer->setWindowState(Qt::WindowMaximized);
    designer->ShowModal();
}

void TF_LayoutNotaFiscalDetalhe::LoadReport()
{
    NewReport();
    // AtualizaQuerysReport appends to Pipelines, so without this a second opening would list each
    // pipeline twice.
    DestroiFonteDados();
    AtualizaQuerysReport();
    db::Query& tabela = m_lista.MainTable;
    const QString descricao = tabela.FieldByName(u"DESCRICAO"_s).AsString();
    ppQ_Reports.Close();
    ppQ_Reports.ParamByName(u"NOME"_s).SetAsString(descricao);
    ppQ_Reports.ParamByName(u"ID_LAYOUT_NOTA_FISCAL"_s)
        .SetValue(tabela.FieldByName(u"ID_LAYOUT_NOTA_FISCAL"_s).Value());
    ppQ_Reports.Open();
    CurrentReport->name = descricao;
    // A layout without a row or with a null template keeps the empty report from NewReport.
    if (!ppQ_Reports.IsEmpty() && !ppQ_Reports.FieldByName(u"LAYOUT"_s).IsNull()) {
        std::unique_ptr<report::Report> modelo =
            report::loadTemplate(ppQ_Reports.FieldByName(u"LAYOUT"_s).AsBytes());
        // The stored template may carry an older name, so the current description replaces it.
        // CurrentReport is exchanged only after loading has succeeded, and the page settings made
        // by NewReport are then replaced by the template's own.
        modelo->name = descricao;
        CurrentReport = std::move(modelo);
    }
}

// The layouts are printed on the dot-matrix printer of the pre-printed
// forms. The report layer keeps every generated page and makes one pass over
// the rows (the page count is filled in after it): those two settings need
// nothing here.
void TF_LayoutNotaFiscalDetalhe::NewReport()
{
    CurrentReport = std::make_unique<report::Report>();
    CurrentReport->page.printer = u"Epson LX-300"_s;
}

void TF_LayoutNotaFiscalDetalhe::AtualizaQuerysReport()
{
    PreparaConsultaNotaFormulario(Q_NotaFiscal, SQL_Q_NotaFiscal());
    PreparaConsultaNotaFormulario(Q_ItemNota, SQL_Q_ItemNota());
    const struct {
        const char16_t* nome;
        db::DataSource* fonte;
    } pipelines[] = {{u"RBpp_NotaFiscal", &DS_NotaFiscal},
                     {u"RBpp_ItemNota", &DS_ItemNota},
                     {u"RBpp_Imprime_Comprovante_Retencao", &DS_Imprime_Comprovante_Retencao}};
    // The names given here are the ones Pipeline searches for; UserName, the one passed to the
    // designer, starts out the same.
    for (const auto& p : pipelines) {
        auto pipeline = std::make_unique<TppDBPipeline>();
        pipeline->Name = QString::fromUtf16(p.nome);
        pipeline->UserName = pipeline->Name;
        pipeline->DataSource = p.fonte;
        // Without parameter values the data sets offer their fields, no rows.
        db::Dataset& dados = *p.fonte->DataSet();
        dados.Close();
        dados.Open();
        // The row source keeps working on this data set, which is a query owned by the form and
        // outlives it.
        pipeline->Fonte = std::make_unique<report::DatasetRowSource>(dados);
        Pipelines.push_back(std::move(pipeline));
    }
}

void TF_LayoutNotaFiscalDetalhe::DestroiFonteDados()
{
    Pipelines.clear();
}

// The name must match exactly, including case; an unknown one gives nullptr. The pointer is valid
// until DestroiFonteDados runs.
TppDBPipeline* TF_LayoutNotaFiscalDetalhe::Pipeline(const QString& Nome) const
{
    for (const auto& p : Pipelines)
        if (p->Name == Nome)
            return p.get();
    return nullptr;
}

void TF_LayoutNotaFiscalDetalhe::DesignerClose(QObject*, bool& CanClose)
{
    // Returning here leaves CanClose as the caller set it, so an unmodified report closes without
    // a question.
    if (!RB_Designer || !RB_Designer->modified())
        return;
    if (CurrentReport->name.isEmpty())
        CurrentReport->name = m_lista.MainTable.FieldByName(u"DESCRICAO"_s).AsString();
    switch (ui::MessageDlg(u"Deseja salvar as alterações?"_s, ui::mtConfirmation, ui::mbYesNoCancel)) {
    case ui::mrYes:
        // If saving throws, the line that clears the modified mark is not reached, so the changes
        // still count as unsaved.
        GravaModelo(*CurrentReport);
        RB_Designer->setModified(false);
        break;
    case ui::mrNo:
        break;
    // Cancel, or any answer other than yes and no, keeps the designer open with its changes.
    default:
        CanClose = false;
        break;
    }
}

void TF_LayoutNotaFiscalDetalhe::GravaModelo(report::Report& Modelo)
{
    // LoadReport leaves the query open on the layout's row; without that row the update would have
    // nothing to write to.
    if (!ppQ_Reports.Active() || ppQ_Reports.IsEmpty())
        throw Excecao(
            u"O layout \"%1\" não está gravado: grave-o antes de salvar o modelo."_s.arg(Modelo.name));
    // The template is turned into bytes before the unit of work begins, so a failure here leaves
    // the query and the database untouched.
    const QByteArray texto = report::saveTemplate(Modelo);
    db::WorkUnit unidade(*ppQ_Reports.GetDatabase(), u"LAYOUT_NOTA_FISCAL"_s);
    try {
        ppQ_Reports.Edit();
        ppQ_Reports.FieldByName(u"LAYOUT"_s).SetAsBytes(texto);
        // Post puts the change in the cache, ApplyUpdates sends it to the database and commit
        // makes it permanent, so the three must stay in this order.
        ppQ_Reports.Post();
        ppQ_Reports.ApplyUpdates();
        unidade.commit();
    } catch (...) {
        // Drops the cached change, so the query shows the row as last read and a later save does
        // not send this failed one again.
        ppQ_Reports.CancelUpdates();
        throw;
    }
    // The cache is cleared only after the commit has succeeded; until then a failure must still be
    // able to cancel the change above.
    ppQ_Reports.CommitUpdates();
}

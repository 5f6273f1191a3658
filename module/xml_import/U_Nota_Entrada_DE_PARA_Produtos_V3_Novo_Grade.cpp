// The item grid's typed cells and its F3 key.

#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/FieldText.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

namespace {

// A typed cell whose text is checked before it reaches the field, as the
// grid's own editors check theirs: a refusal (an exception, the silent
// abort included) leaves the field as it was. A check may move the rows (the
// items follow their material's order), so it answers where the cell's
// record stands after it.
class TCelulaValidada : public QStyledItemDelegate {
public:
    using Validacao = std::function<QModelIndex(const QModelIndex& indice, const QString& texto)>;
    // The callback in depois is kept for the delegate's whole life and runs after each commit, so
    // whatever it captures must live as long as the delegate.
    TCelulaValidada(QObject* pai, std::function<void()> depois)
        : QStyledItemDelegate(pai)
        , m_depois(std::move(depois))
    {
    }
    // Checks are appended, not replaced: two registered for one field both run, in the order they
    // were added, and the second receives the index the first returned.
    void Valida(const QString& campo, Validacao v) { m_validacoes.emplace_back(campo, std::move(v)); }

    // Commits in three steps: find the checks by the column's field name, run them on the typed
    // text, then let the base class write to the index they returned. The check and the write
    // share one guarded block, so an exception from a check skips the write.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // An editor that is not a line edit gives the checks an empty text, while the base class
        // still writes that editor's own value.
        const auto* linha = qobject_cast<QLineEdit*>(editor);
        const QString texto = linha ? linha->text() : QString();
        const QString campo = static_cast<ui::DatasetModel*>(model)->column(index.column()).FieldName;
        ui::guard([&] {
            // Without a check for this field the destination stays the index being edited.
            QModelIndex destino = index;
            for (const auto& [nome, valida] : m_validacoes)
                if (nome == campo)
                    destino = valida(destino, texto);
            QStyledItemDelegate::setModelData(editor, model, destino);
        });
        // Runs after the guarded block, so the refresh comes when the write is over and not
        // between check and write.
        m_depois();
    }

private:
    std::vector<std::pair<QString, Validacao>> m_validacoes;
    std::function<void()> m_depois;
};

// A cell chosen from a list, as the grid's lookup combos are: the field keeps
// the chosen row's key, the cell shows its description. Choosing stores the
// key in the cell's record at once (left in edit, as a typed cell is).
class TCelulaLista : public QStyledItemDelegate {
public:
    // The list's source is borrowed, not owned: it must outlive this delegate, which reads it when
    // an editor opens and again whenever a cell is painted.
    TCelulaLista(QObject* pai, db::DataSource* lista, QString chave, QString descricao)
        : QStyledItemDelegate(pai)
        , m_lista(lista)
        , m_chave(std::move(chave))
        , m_descricao(std::move(descricao))
    {
    }

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new ui::DataLookupCombo(pai);
        combo->setListSource(m_lista);
        combo->setKeyField(m_chave);
        combo->setListField(m_descricao);
        // The activated signal comes from a choice made by the user, not from setKeyValue, so
        // loading the editor does not commit anything.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            // createEditor is const while emitting commitData needs a non-const object, hence the
            // cast.
            auto* eu = const_cast<TCelulaLista*>(this);
            Q_EMIT eu->commitData(combo);
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const auto* m = static_cast<const ui::DatasetModel*>(index.model());
        static_cast<ui::DataLookupCombo*>(editor)->setKeyValue(m->value(index.row(), index.column()));
    }
    // Writes the key and not the shown text, going through the dataset because the field belongs
    // to whichever record is current.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* m = static_cast<ui::DatasetModel*>(model);
        const rtl::Variant chave = static_cast<ui::DataLookupCombo*>(editor)->KeyValue();
        // One choice can be committed twice, on activation and again when the editor closes.
        // Comparing with the stored key makes the second commit do nothing, so it does not put the
        // record in edit again.
        if (!(m->flags(index) & Qt::ItemIsEditable) ||
            sameValue(chave, m->value(index.row(), index.column())))
            return;
        ui::guard([&] {
            // The row must be made current before Edit and SetValue, or the key would go to
            // another record.
            m->setCurrentRow(index.row());
            db::Dataset* d = m->dataset();
            // Edit is called from Browse alone, so a record already being edited or inserted keeps
            // its state and its pending values.
            if (d->State() == db::DataSetState::Browse)
                d->Edit();
            m->field(index.column())->SetValue(chave);
        });
    }

    // The cell shows the description of the key it holds.
    QString displayText(const QVariant& valor, const QLocale&) const override
    {
        // A missing dataset, a closed one or an unknown field name leaves t null, and the cell is
        // then painted blank.
        db::Dataset* d = m_lista->DataSet();
        db::Field* k = d && d->Active() ? d->FindField(m_chave) : nullptr;
        db::Field* t = k ? d->FindField(m_descricao) : nullptr;
        const QString texto = valor.toString();
        if (!t || texto.isEmpty())
            return {};
        // The delegate gets the cell's formatted text and not its key, so the list's keys are
        // formatted too and compared as text. Both fields must therefore format a key alike. The
        // scan stops at the first match; a key absent from the list shows blank.
        for (int r = 0; r < d->RecordCount(); ++r)
            if (ui::displayText(*k, d->ValueAt(r, *k)) == texto)
                return ui::displayText(*t, d->ValueAt(r, *t));
        return {};
    }

private:
    // Null equals null alone, so null against 0 counts as a change and is written. Other keys are
    // compared as numbers, which makes 2 and 2.0 the same; a list with non-numeric keys would need
    // another comparison.
    static bool sameValue(const rtl::Variant& a, const rtl::Variant& b)
    {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull();
        return a.toFloat() == b.toFloat();
    }

    db::DataSource* m_lista;
    QString m_chave, m_descricao;
};

// The columns whose lookup F3 opens.
bool TemPesquisaF3(const QString& campo)
{
    // The names are compared exactly, case included, with the grid's FieldName.
    for (const char* c : {"ProdutoPara", "CfopPara", "IcmsPara", "IpiPara", "CofinsPara"})
        if (campo == QLatin1StringView(c))
            return true;
    return false;
}

} // namespace

// Decides which item columns accept typing and gives them their delegates. The grid's columns,
// m_colunaFormatoST and DS_FormatoST must be in place before the call, since the loop below reads
// them once.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConfiguraEdicaoItens()
{
    // Typed: the supplier's unit, the material, the remittance note, the
    // boxes, the factor, the quantities (for the categories that allow it),
    // the rates (as their situations allow), the ICMS reduction and the
    // retained ICMS ST; the other own-side columns are chosen through their
    // buttons, the ST format from its list.
    static const char* const digitaveis[] = {"UnidadeMedida",
                                             "ProdutoPara",
                                             "NotaRemessa",
                                             "QtdeCxPc",
                                             "QuantidadeCompra",
                                             "FatorConversao",
                                             "QuantidadeConvertida",
                                             "AliquotaIcms",
                                             "ReducaoIcms",
                                             "FORMATO_ICMS_ST_RETIDO",
                                             "BASE_CALCULO_ICMS_ST_RETIDO",
                                             "ALIQUOTA_ICMS_ST_RETIDO",
                                             "VALOR_ICMS_ST_RETIDO",
                                             "ALIQUOTA_RED_ICMS_ST_RETIDO",
                                             "AliquotaIPI",
                                             "AliquotaPis",
                                             "AliquotaCofins"};
    const auto digitavel = [](const QString& campo) {
        for (const char* c : digitaveis)
            if (campo == QLatin1StringView(c))
                return true;
        return false;
    };
    auto* celula = new TCelulaValidada(cxGrid1, [this] { AtualizaTela(); });
    // Turns a form method that takes just the text into a check for the delegate. It makes the
    // cell's row current, runs the method, finds the record again and answers its index.
    const auto noRegistro =
        [this](void (TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::*validacao)(const QString&)) {
            return [this, validacao](const QModelIndex& i, const QString& texto) {
                ui::DatasetModel* m = cxGrid1->model();
                m->setCurrentRow(i.row());
                // The bookmark follows the record, not the row number. If the cell is in row 4 and
                // the check reorders the items so that its record lands in row 2, going back to
                // the bookmark makes row 2 current and the text is written there, not to the
                // record now in row 4.
                const db::Bookmark registro = Motor.RxMemoryData.GetBookmark();
                (this->*validacao)(texto);
                // If the bookmark is no longer valid, the index returned is that of the row the
                // check left current.
                if (Motor.RxMemoryData.BookmarkValid(registro))
                    Motor.RxMemoryData.GotoBookmark(registro);
                return m->index(m->currentRow(), i.column());
            };
        };
    celula->Valida(QStringLiteral("ProdutoPara"),
                   noRegistro(&TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::
                                  cxGrid1DBBandedTableView1ProdutoParaPropertiesValidate));
    celula->Valida(QStringLiteral("ReducaoIcms"),
                   noRegistro(&TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::
                                  cxGrid1DBBandedTableView1ReducaoIcmsPropertiesValidate));
    // Kept so that the F3 handler can close an open editor through the same delegate.
    m_celulaItens = celula;
    auto* formato =
        new TCelulaLista(cxGrid1, DS_FormatoST.get(), QStringLiteral("ID"), QStringLiteral("DESCRICAO"));
    // A text column ends up either editable or read-only. Columns of other kinds get both flags
    // false, as their values do not come from typing.
    for (int i = 0; i < cxGrid1->ColumnCount(); ++i) {
        ui::GridColumn& c = cxGrid1->Columns(i);
        const bool texto = c.Kind == ui::ColumnKind::Text;
        c.Editable = texto && digitavel(c.FieldName);
        c.ReadOnly = texto && !c.Editable;
        // Tested before Editable because FORMATO_ICMS_ST_RETIDO is also among the typed fields; in
        // the other order it would get the plain text editor.
        if (i == m_colunaFormatoST)
            cxGrid1->view()->setItemDelegateForColumn(i, formato);
        else if (c.Editable)
            cxGrid1->view()->setItemDelegateForColumn(i, celula);
    }
    // Must follow the loop, which has just cleared ReadOnly on the rate and quantity columns; this
    // call locks again those that Motor.tela does not allow.
    AtualizaColunasItens();
    // Typing starts the cell's editor, so the grid does not search.
    cxGrid1->setIncSearch(false);
    cxGrid1->view()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
}

// Brings the columns' ReadOnly flags in line with Motor.tela. Editable is left alone, so a column
// outside the typed list does not become typable here.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AtualizaColunasItens()
{
    TDeParaMotor::Tela& t = Motor.tela;
    const db::MemDataset& itens = Motor.RxMemoryData;
    // The flag depends on the current item. With the dataset closed or empty there is no record to
    // read, and the previous value stays.
    if (itens.Active() && !itens.IsEmpty())
        t.AplicacaoDiretaEditavel = Motor.Campo("AplicacaoDireta").AsInteger() == 0;
    const std::pair<const char*, bool> editaveis[] = {
        {"AliquotaIcms", t.AliquotaIcmsEditavel},       {"AliquotaIPI", t.AliquotaIPIEditavel},
        {"AliquotaPis", t.AliquotaPisCofinsEditavel},   {"AliquotaCofins", t.AliquotaPisCofinsEditavel},
        {"QuantidadeCompra", t.QuantidadesEditaveis},   {"QuantidadeConvertida", t.QuantidadesEditaveis},
        {"AplicacaoDireta", t.AplicacaoDiretaEditavel},
    };
    bool mudou = false;
    for (int i = 0; i < cxGrid1->ColumnCount(); ++i) {
        ui::GridColumn& c = cxGrid1->Columns(i);
        // Button columns keep their flags even when their field is in the table.
        if (c.Kind == ui::ColumnKind::Button)
            continue;
        // ReadOnly and editavel are opposites, so equal values mean the column is out of step.
        // Editavel true with ReadOnly true becomes ReadOnly false; editavel true with ReadOnly
        // false is left as it is.
        for (const auto& [campo, editavel] : editaveis)
            if (c.FieldName == QLatin1StringView(campo) && c.ReadOnly == editavel) {
                c.ReadOnly = !editavel;
                mudou = true;
            }
    }
    // The model is told once, after the loop, and not at all when no flag changed.
    if (mudou)
        cxGrid1->model()->columnsChanged();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AbreFormatoST()
{
    Q_FormatoST.SetDatabase(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    Q_FormatoST.Close();
    // CODIGO is renamed ID because the list delegate looks up its key under that name; ID and
    // DESCRICAO must match the names given in ConfiguraEdicaoItens.
    Q_FormatoST.SQL.SetText(QStringLiteral("SELECT CODIGO ID, DESCRICAO\n"
                                           "  FROM KORDA_FIS.VW_FORMATO_ICMS_ST_RETIDO\n"
                                           " ORDER BY CODIGO"));
    Q_FormatoST.Open();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1ProdutoParaPropertiesValidate(
    const QString& Texto)
{
    // Clearing the cell skips the material refresh and goes straight on to the write.
    if (!Texto.isEmpty())
        Motor.atualizaDadosMateriais();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1ReducaoIcmsPropertiesValidate(
    const QString& Texto)
{
    // A refused reduction moves the grid to the IcmsPara column. The abort is thrown on, because
    // the delegate's write is skipped only if the exception reaches it. Other exceptions pass
    // without moving the column.
    try {
        Motor.ValidaReducaoIcms(Texto);
    } catch (const rtl::AbortException&) {
        const int icms = cxGrid1->model()->columnOf(QStringLiteral("IcmsPara"));
        cxGrid1->setCurrentColumn(icms);
        throw;
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1EditKeyDown(int Key)
{
    if (Key != Qt::Key_F3 || !Motor.Layout() || Motor.EhCTe() || Motor.vImpostoEntradaAutomatico)
        return;
    const int coluna = cxGrid1->currentColumn();
    const int linha = cxGrid1->model()->currentRow();
    // The negative tests come first, since Columns must not be asked for column -1 when no cell is
    // current.
    if (coluna < 0 || linha < 0 || !TemPesquisaF3(cxGrid1->Columns(coluna).FieldName))
        return;
    // An open editor is dropped first: its text must not overwrite the code
    // the lookup chooses.
    QWidget* editor = QApplication::focusWidget();
    // The ancestor test limits this to a widget inside the grid's cells. Closing without
    // commitData discards the typed text.
    if (editor && cxGrid1->view()->viewport()->isAncestorOf(editor))
        Q_EMIT m_celulaItens->closeEditor(editor, QAbstractItemDelegate::NoHint);
    // From here F3 follows the same path as a click on the cell's button.
    cxGrid1ButtonClick(linha, coluna);
}

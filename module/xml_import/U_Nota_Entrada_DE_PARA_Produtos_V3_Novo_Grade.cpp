// The item grid's typed cells and its F3 key.

#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"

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
    TCelulaValidada(QObject* pai, std::function<void()> depois)
        : QStyledItemDelegate(pai)
        , m_depois(std::move(depois))
    {
    }
    void Valida(const QString& campo, Validacao v) { m_validacoes.emplace_back(campo, std::move(v)); }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const auto* linha = qobject_cast<QLineEdit*>(editor);
        const QString texto = linha ? linha->text() : QString();
        const QString campo = static_cast<ui::DatasetModel*>(model)->column(index.column()).FieldName;
        ui::guard([&] {
            QModelIndex destino = index;
            for (const auto& [nome, valida] : m_validacoes)
                if (nome == campo)
                    destino = valida(destino, texto);
            QStyledItemDelegate::setModelData(editor, model, destino);
        });
        m_depois();
    }

private:
    std::vector<std::pair<QString, Validacao>> m_validacoes;
    std::function<void()> m_depois;
};

// The columns whose lookup F3 opens.
bool TemPesquisaF3(const QString& campo)
{
    for (const char* c : {"ProdutoPara", "CfopPara", "IcmsPara", "IpiPara", "CofinsPara"})
        if (campo == QLatin1StringView(c))
            return true;
    return false;
}

} // namespace

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConfiguraEdicaoItens()
{
    // Typed: the supplier's unit, the material, the remittance note, the
    // boxes, the factor and the ICMS reduction; the other own-side columns
    // are chosen through their buttons.
    static const char* const digitaveis[] = {"UnidadeMedida", "ProdutoPara",    "NotaRemessa",
                                             "QtdeCxPc",      "FatorConversao", "ReducaoIcms"};
    const auto digitavel = [](const QString& campo) {
        for (const char* c : digitaveis)
            if (campo == QLatin1StringView(c))
                return true;
        return false;
    };
    auto* celula = new TCelulaValidada(cxGrid1, [this] { AtualizaTela(); });
    const auto noRegistro =
        [this](void (TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::*validacao)(const QString&)) {
            return [this, validacao](const QModelIndex& i, const QString& texto) {
                ui::DatasetModel* m = cxGrid1->model();
                m->setCurrentRow(i.row());
                const db::Bookmark registro = Motor.RxMemoryData.GetBookmark();
                (this->*validacao)(texto);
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
    m_celulaItens = celula;
    for (int i = 0; i < cxGrid1->ColumnCount(); ++i) {
        ui::GridColumn& c = cxGrid1->Columns(i);
        const bool texto = c.Kind == ui::ColumnKind::Text;
        c.Editable = texto && digitavel(c.FieldName);
        c.ReadOnly = texto && !c.Editable;
        if (c.Editable)
            cxGrid1->view()->setItemDelegateForColumn(i, celula);
    }
    // Typing starts the cell's editor, so the grid does not search.
    cxGrid1->setIncSearch(false);
    cxGrid1->view()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1ProdutoParaPropertiesValidate(
    const QString& Texto)
{
    if (!Texto.isEmpty())
        Motor.atualizaDadosMateriais();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1ReducaoIcmsPropertiesValidate(
    const QString& Texto)
{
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
    if (coluna < 0 || linha < 0 || !TemPesquisaF3(cxGrid1->Columns(coluna).FieldName))
        return;
    // An open editor is dropped first: its text must not overwrite the code
    // the lookup chooses.
    QWidget* editor = QApplication::focusWidget();
    if (editor && cxGrid1->view()->viewport()->isAncestorOf(editor))
        Q_EMIT m_celulaItens->closeEditor(editor, QAbstractItemDelegate::NoHint);
    cxGrid1ButtonClick(linha, coluna);
}

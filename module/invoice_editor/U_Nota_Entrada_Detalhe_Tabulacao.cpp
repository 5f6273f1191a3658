#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"

#include "platform/ui/PageControl.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

bool recebeTab(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

void coleta(QLayout* layout, std::vector<QWidget*>& ordem);

// A widget's own tab stops, in the order of its layout; a widget without
// layout (an edit, a grid) is one stop.
void coleta(QWidget* w, std::vector<QWidget*>& ordem)
{
    if (recebeTab(w))
        ordem.push_back(w);
    else if (w->layout())
        coleta(w->layout(), ordem);
}

void coleta(QLayoutItem* item, std::vector<QWidget*>& ordem)
{
    if (QWidget* w = item->widget())
        coleta(w, ordem);
    else if (QLayout* l = item->layout())
        coleta(l, ordem);
}

// Grids read row by row, each row from left to right; other layouts in their
// own order.
void coleta(QLayout* layout, std::vector<QWidget*>& ordem)
{
    if (auto* grade = qobject_cast<QGridLayout*>(layout)) {
        std::vector<std::tuple<int, int, int>> celulas;
        for (int i = 0; i < grade->count(); ++i) {
            int linha = 0, coluna = 0, linhas = 0, colunas = 0;
            grade->getItemPosition(i, &linha, &coluna, &linhas, &colunas);
            celulas.emplace_back(linha, coluna, i);
        }
        std::stable_sort(celulas.begin(), celulas.end());
        for (const auto& [linha, coluna, i] : celulas)
            coleta(grade->itemAt(i), ordem);
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        coleta(layout->itemAt(i), ordem);
}

} // namespace

// Tab and Enter walk the header as it reads: the document block, the
// parties, the references, the values, then anything a section placed
// beside them (a grid last, which Tab leaves instead of walking its cells),
// and on to the pages below.
void TF_Nota_Entrada_Detalhe_Novo::OrdenaTabulacaoCabecalho()
{
    std::vector<QWidget*> blocos{pnlDocumento, pnlParceiros, pnlReferencias, pnlValores};
    for (QWidget* filho : Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (std::find(blocos.begin(), blocos.end(), filho) == blocos.end())
            blocos.push_back(filho);
    std::vector<QWidget*> ordem;
    for (QWidget* bloco : blocos)
        coleta(bloco, ordem);
    std::stable_partition(ordem.begin(), ordem.end(),
                          [](QWidget* w) { return !qobject_cast<QAbstractItemView*>(w); });
    for (QWidget* w : ordem)
        if (auto* grade = qobject_cast<QAbstractItemView*>(w))
            grade->setTabKeyNavigation(false);
    ordem.push_back(PageControl1);
    for (std::size_t i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

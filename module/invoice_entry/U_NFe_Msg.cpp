/*
 * Shows a warning window that lists invoices for which no NF-e file was generated, with a hint
 * that can be folded out. The constructor builds the whole window, and the show handler folds the
 * hint away each time, so the window opens small. The button then switches between two fixed
 * heights. The list is filled by a separate call that replaces the rows of the one before.
 */
#include "module/invoice_entry/U_NFe_Msg.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// Starts null, and the constructor doesn't assign it, so creating a form leaves it as it is.
TF_NFe_Msg* F_NFe_Msg = nullptr;

namespace {

// The three fixed panels take 47 + 118 + 41 = 206 pixels. The small height leaves 27 to spare, the
// large one 164 for the hint.
constexpr int AlturaSemDica = 233;
constexpr int AlturaComDica = 370;

QFrame* painel(QWidget* pai, const QString& nome, int altura)
{
    auto* p = new QFrame(pai);
    p->setObjectName(nome);
    // A height of 0 leaves the panel free to be sized by the layout, as the hint panel needs.
    if (altura > 0)
        p->setFixedHeight(altura);
    return p;
}

} // namespace

TF_NFe_Msg::TF_NFe_Msg(QWidget* AOwner)
    : ui::Form(AOwner)
{
    setObjectName(u"F_NFe_Msg"_s);
    setWindowTitle(u"Atenção"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(516, AlturaComDica);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = painel(this, u"Panel1"_s, 47);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(8, 8, 32, 32);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Label1 = new QLabel(u"Não foi gerado arquivo NF-e para a(s) nota(s) abaixo:"_s, Panel1);
    Label1->setObjectName(u"Label1"_s);
    QFont fonte = Label1->font();
    fonte.setPointSize(10);
    Label1->setFont(fonte);
    Label1->setGeometry(48, 14, 460, 20);

    Panel2 = painel(this, u"Panel2"_s, 118);
    StringGrid1 = new QTableWidget(0, 3, Panel2);
    StringGrid1->setObjectName(u"StringGrid1"_s);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A scroll bar that is always there keeps the usable width the same for short and long lists.
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(Panel2))->addWidget(StringGrid1);

    Panel_Dica = painel(this, u"Panel_Dica"_s, 0);
    GroupBox1 = new QGroupBox(u"Dica"_s, Panel_Dica);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    Memo_Dica = new QPlainTextEdit(GroupBox1);
    Memo_Dica->setObjectName(u"Memo_Dica"_s);
    Memo_Dica->setReadOnly(true);
    Memo_Dica->setPlainText(
        u"Possivelmente as notas acima não foram geradas por ausência de dados obrigatórios para a Nota "
        u"Fiscal \n"
        "Eletrônica, por favor, verifique as seguintes situações:\n"
        "\n"
        "- No cadastro de Empresa/Cliente/Fornecedor, verifique se o campo CEP está relacionado a um CEP \n"
        "cadastrado no sistema;\n"
        "\n"
        "- No cadastro de CEP verifique se o campo Cidade está preenchido;"_s);
    (new QVBoxLayout(GroupBox1))->addWidget(Memo_Dica);
    (new QVBoxLayout(Panel_Dica))->addWidget(GroupBox1);

    Panel3 = painel(this, u"Panel3"_s, 41);
    BitBtn_Dica = new QPushButton(u"Dica >>"_s, Panel3);
    BitBtn_Dica->setObjectName(u"BitBtn_Dica"_s);
    BitBtn_Dica->setGeometry(8, 8, 90, 25);
    BitBtn_Ok = new QPushButton(u"OK"_s, Panel3);
    BitBtn_Ok->setObjectName(u"BitBtn_Ok"_s);
    BitBtn_Ok->setGeometry(418, 8, 90, 25);

    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addWidget(Panel_Dica, 1);
    // While the hint is hidden this spacer takes up the spare height and keeps the button panel at
    // the bottom. With the hint visible, its stretch of 1 wins the space.
    layout->addStretch(0);
    layout->addWidget(Panel3);

    // Tied to showing rather than to construction, so a form that is shown again starts folded
    // too.
    OnShow = [this](QObject* s) { FormShow(s); };
    ui::connectGuarded(BitBtn_Dica, &QPushButton::clicked, this,
                       [this](bool) { BitBtn_DicaClick(BitBtn_Dica); });
    ui::connectGuarded(BitBtn_Ok, &QPushButton::clicked, this, [this](bool) { BitBtn_OkClick(BitBtn_Ok); });
}

void TF_NFe_Msg::FormShow(QObject*)
{
    BitBtn_Dica->setFocus();
    Panel_Dica->setVisible(false);
    // The layout's minimum follows the hidden hint at once, so the height holds.
    layout()->activate();
    resize(width(), AlturaSemDica);
}

void TF_NFe_Msg::BitBtn_DicaClick(QObject*)
{
    // isVisible also depends on the window being shown, which holds here because the handler
    // answers a click in it.
    const bool mostra = !Panel_Dica->isVisible();
    Panel_Dica->setVisible(mostra);
    BitBtn_Dica->setText(mostra ? u"Dica <<"_s : u"Dica >>"_s);
    // Recomputes the minimum size before the resize; when folding, the old minimum would otherwise
    // still hold the window open.
    layout()->activate();
    resize(width(), mostra ? AlturaComDica : AlturaSemDica);
}

void TF_NFe_Msg::BitBtn_OkClick(QObject*)
{
    close();
}

void TF_NFe_Msg::preencher_grid(const TMnota& mtx_nota, int mtx_linha)
{
    // Limits the count to the rows that exist: -1 gives 0 and an empty grid, and 5 with three
    // invoices gives 3, so the indexing below stays in range.
    const int linhas = std::clamp(mtx_linha, 0, int(mtx_nota.size()));
    StringGrid1->setRowCount(linhas);
    StringGrid1->setColumnWidth(0, 100);
    StringGrid1->setColumnWidth(1, 60);
    // The widths add up to 486 of the window's 516 pixels, which leaves 30 for the scroll bar and
    // the margins.
    StringGrid1->setColumnWidth(2, 326);
    for (int linha = 1; linha <= linhas; ++linha) {
        // Counts columns from 1 and skips the first, the sequential number, which isn't displayed.
        // For linha 1 and coluna 2, element 1 of the first row, the invoice number, lands in cell
        // (0, 0). The grid owns the new items and deletes those they replace.
        for (int coluna = 2; coluna <= 4; ++coluna)
            StringGrid1->setItem(linha - 1, coluna - 2,
                                 new QTableWidgetItem(mtx_nota[linha - 1][std::size_t(coluna - 1)]));
    }
}

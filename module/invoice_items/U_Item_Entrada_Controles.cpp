#include "module/invoice_items/U_Item_Entrada_Controles.h"

#include "module/framework/U_Auxiliares.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

namespace item_entrada {

namespace {

void adiciona(QWidget* container, QWidget* rotulo, QWidget* controle)
{
    auto* grade = static_cast<QGridLayout*>(container->layout());
    const int linha = grade->rowCount();
    if (rotulo)
        grade->addWidget(rotulo, linha, 0);
    grade->addWidget(controle, linha, 1);
}

} // namespace

ui::DataEdit* Campo(TF_Nota_Entrada_Detalhe_Item_Novo& form, QWidget* parent, const char* nome,
                    const char* campo, const char* rotulo)
{
    auto* edit = ui::create<ui::DataEdit>(parent, QString::fromUtf8(nome));
    edit->setDataSource(&form.DS_Item_Entrada);
    edit->setDataField(QString::fromUtf8(campo));
    Rotulado(parent, edit, QString::fromUtf8(rotulo));
    return edit;
}

void Rotulado(QWidget* parent, QWidget* controle, const QString& rotulo)
{
    auto* label = new QLabel(rotulo, parent);
    label->setObjectName(QStringLiteral("lbl") + controle->objectName());
    adiciona(parent, label, controle);
}

ui::DataCheckBox* Caixa(TF_Nota_Entrada_Detalhe_Item_Novo& form, QWidget* parent, const char* nome,
                        const char* campo, const char* rotulo)
{
    auto* box = ui::create<ui::DataCheckBox>(parent, QString::fromUtf8(nome));
    box->setText(QString::fromUtf8(rotulo));
    box->setValueChecked(QStringLiteral("1"));
    box->setValueUnchecked(QStringLiteral("0"));
    box->setDataSource(&form.DS_Item_Entrada);
    box->setDataField(QString::fromUtf8(campo));
    adiciona(parent, nullptr, box);
    return box;
}

QToolButton* BotaoPesquisa(QWidget* parent, QWidget* edit, const char* nome)
{
    auto* botao = ui::create<QToolButton>(parent, QString::fromUtf8(nome));
    botao->setText(QStringLiteral("..."));
    auto* grade = static_cast<QGridLayout*>(parent->layout());
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    grade->getItemPosition(grade->indexOf(edit), &linha, &coluna, &linhas, &colunas);
    grade->addWidget(botao, linha, 2);
    ui::events(edit).OnKeyDown = [botao](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3 && botao->isEnabled())
            botao->click();
    };
    return botao;
}

QWidget* Pagina(ui::PageControl* controle, const char* nome, const char* titulo)
{
    auto* sheet = new QWidget(controle);
    sheet->setObjectName(QString::fromUtf8(nome));
    new QGridLayout(sheet);
    controle->addPage(sheet, QString::fromUtf8(titulo));
    return sheet;
}

QGroupBox* Grupo(QWidget* parent, const char* nome, const QString& titulo)
{
    auto* grupo = ui::create<QGroupBox>(parent, QString::fromUtf8(nome));
    grupo->setTitle(titulo);
    new QGridLayout(grupo);
    auto* grade = static_cast<QGridLayout*>(parent->layout());
    grade->addWidget(grupo, grade->rowCount(), 0, 1, 3);
    return grupo;
}

db::Field& Item(TF_Nota_Entrada_Detalhe_Item_Novo& form, const char* nome)
{
    return form.MainTable->FieldByName(QString::fromUtf8(nome));
}

double Valor(TF_Nota_Entrada_Detalhe_Item_Novo& form, const char* nome)
{
    return Item(form, nome).AsFloat();
}

bool Editando(const TF_Nota_Entrada_Detalhe_Item_Novo& form)
{
    const db::Dataset* d = form.MainTable;
    return d && d->Active() && EmEdicao(*d);
}

bool EmEdicao(const db::Dataset& d)
{
    return ::Editando(d);
}

void Habilita(QWidget* w, bool habilita, ui::TColor desligado)
{
    w->setEnabled(habilita);
    ui::setControlColor(w, habilita ? ui::clWindow : desligado);
}

bool PodeFocar(const QWidget* w)
{
    return w && w->isEnabled() && w->isVisible();
}

void FocaSePuder(QWidget* w)
{
    if (PodeFocar(w))
        w->setFocus();
}

} // namespace item_entrada

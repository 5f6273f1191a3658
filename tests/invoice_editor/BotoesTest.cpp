// Every button and menu entry of the editor does something when pressed,
// and the currency index's lookup button and edit work as the user uses them.
#include "EditorFixture.h"

#include "module/framework/U_PesquisaGlobal.h"
#include "platform/ui/ControlEvents.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Whether pressing the control runs anything: an event slot, a menu or
// action of its own, or any other connection to its click. The last test
// takes the connections away, so it is only asked of a throw-away editor.
bool botoesTemAcao(QObject* controle)
{
    ui::ControlEvents* eventos = ui::findEvents(controle);
    if (eventos && eventos->OnClick)
        return true;
    if (auto* t = qobject_cast<QToolButton*>(controle); t && (t->menu() || t->defaultAction()))
        return true;
    if (auto* a = qobject_cast<QAction*>(controle); a && a->menu())
        return true;
    if (eventos)
        QObject::disconnect(controle, nullptr, eventos, nullptr);
    if (auto* b = qobject_cast<QAbstractButton*>(controle))
        return QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr) ||
               QObject::disconnect(b, &QAbstractButton::pressed, nullptr, nullptr) ||
               QObject::disconnect(b, &QAbstractButton::released, nullptr, nullptr);
    if (auto* a = qobject_cast<QAction*>(controle))
        return QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    return false;
}

// The editor's own push buttons, tool buttons and menu entries: named, not
// Qt's inner parts of other widgets, not check boxes or radio buttons
// (pressing those changes their state).
QStringList botoesSemAcao(QWidget& editor)
{
    QStringList sem;
    for (QAbstractButton* b : editor.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            continue;
        const QString nome = b->objectName();
        if (nome.isEmpty() || nome.startsWith(u"qt_"))
            continue;
        if (!botoesTemAcao(b))
            sem << nome;
    }
    for (QAction* a : editor.findChildren<QAction*>()) {
        const QString nome = a->objectName();
        if (a->isSeparator() || nome.isEmpty() || nome.startsWith(u"qt_"))
            continue;
        if (!botoesTemAcao(a))
            sem << nome;
    }
    sem.sort();
    return sem;
}

} // namespace

TEST_F(EditorTest, TodoBotaoEItemDeMenuDoEditorTemAcao)
{
    TF_Nota_Entrada_Detalhe_Novo proprio;
    proprio.SetDados(*dados);
    EXPECT_GT(proprio.findChildren<QAbstractButton*>().size(), 20);
    EXPECT_EQ(botoesSemAcao(proprio), QStringList());
}

// "..." beside the currency opens the index list and fills the code and its
// description; F3 in the edit does the same; leaving the edit after typing
// a code fills the description.
TEST_F(EditorTest, BotaoDaMoedaEscolheOIndiceEASaidaPreencheADescricao)
{
    Executa("INSERT INTO KORDA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (2, 'DOLAR')");
    Executa("INSERT INTO KORDA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (3, 'EURO')");
    ui::testing::DialogScript script;
    QStringList listados;
    const auto escolhe = [&](int codigo) {
        script.expectForm<TF_PesquisaGlobal>([&listados, codigo](TF_PesquisaGlobal& p) {
            listados.clear();
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                listados << p.Query.Fields(0).AsString() + u"="_s + p.Query.Fields(1).AsString();
            EXPECT_TRUE(p.Query.Locate(p.Query.Fields(1).FieldName(), {rtl::Variant(codigo)}));
            p.B_OK->click();
            return ui::mrNone;
        });
    };
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        f.resize(1600, 1000);
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        auto* moeda = f.findChild<QToolButton*>(u"b_moeda"_s);
        auto* indice = f.findChild<QLineEdit*>(u"DBEdit31"_s);
        ASSERT_NE(moeda, nullptr);
        ASSERT_NE(indice, nullptr);

        escolhe(2);
        moeda->click();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(listados, (QStringList{u"DOLAR=2"_s, u"EURO=3"_s, u"REAL=1"_s}));
        EXPECT_EQ(F("CODIGO_INDICE").AsInteger(), 2);
        EXPECT_EQ(F("DESCRICAO_INDICE").AsString(), u"DOLAR"_s);

        escolhe(3);
        indice->setFocus();
        QTest::keyClick(indice, Qt::Key_F3);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(F("CODIGO_INDICE").AsInteger(), 3);
        EXPECT_EQ(F("DESCRICAO_INDICE").AsString(), u"EURO"_s);

        // Leaving the edit with another code fills that code's description.
        F("CODIGO_INDICE").SetAsInteger(1);
        // The lookup's window took the activation with it.
        QApplication::setActiveWindow(&f);
        indice->setFocus();
        ASSERT_TRUE(indice->hasFocus());
        f.findChild<QWidget*>(u"DBEdtModeloDocumento"_s)->setFocus();
        EXPECT_FALSE(indice->hasFocus());
        EXPECT_EQ(F("DESCRICAO_INDICE").AsString(), u"REAL"_s);
        dados->Q_Nota_Entrada.Cancel();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

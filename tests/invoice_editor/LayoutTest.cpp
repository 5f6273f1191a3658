#include "EditorFixture.h"

#include "platform/ui/PageControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Every shown edit at least as tall as it needs, and no two shown labels on
// top of each other, within `area`.
void VerificaDisposicao(QWidget& area, const QWidget& janela)
{
    for (QWidget* w : area.findChildren<QWidget*>()) {
        if (!w->isVisible() || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
            continue;
        if (qobject_cast<QComboBox*>(w->parentWidget()))
            continue; // a combo's own line edit
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    }
    QList<QLabel*> rotulos;
    for (QLabel* l : area.findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            rotulos << l;
    for (qsizetype i = 0; i < rotulos.size(); ++i)
        for (qsizetype j = i + 1; j < rotulos.size(); ++j) {
            const QRect a(rotulos[i]->mapTo(&janela, QPoint()), rotulos[i]->size());
            const QRect b(rotulos[j]->mapTo(&janela, QPoint()), rotulos[j]->size());
            EXPECT_FALSE(a.intersects(b))
                << rotulos[i]->text().toStdString() << " / " << rotulos[j]->text().toStdString();
        }
}

} // namespace

// The editor never squeezes its header or its lower tabs below their natural
// height: in a small window its body scrolls instead. Pictures of each case
// are kept in the test's folder.
TEST_F(EditorTest, CabecalhoNuncaEncolheAbaixoDoNecessario)
{
    const QDir artefatos(QCoreApplication::applicationDirPath());
    for (const QSize tamanho : {QSize(1280, 800), QSize(1600, 1000)}) {
        for (const int sequencial : {2, 7}) {
            SCOPED_TRACE(
                u"%1x%2 nota %3"_s.arg(tamanho.width()).arg(tamanho.height()).arg(sequencial).toStdString());
            ui::testing::DialogScript script;
            Altera(sequencial, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
                f.resize(tamanho);
                QCoreApplication::processEvents();
                auto* rolagem = f.findChild<QScrollArea*>(u"sbxCorpo"_s);
                ASSERT_NE(rolagem, nullptr);
                EXPECT_TRUE(rolagem->isAncestorOf(f.Panel1));
                EXPECT_TRUE(rolagem->isAncestorOf(f.PageControl1));
                VerificaDisposicao(*f.Panel1, f);
                VerificaDisposicao(*f.pnlPageControl2, f);
                EXPECT_GE(f.pnlPageControl2->height(), f.pnlPageControl2->minimumSizeHint().height());
                f.grab().save(artefatos.filePath(
                    u"editor_%1x%2_%3.png"_s.arg(tamanho.width()).arg(tamanho.height()).arg(sequencial)));
                f.B_Sair->click();
            });
            EXPECT_EQ(script.pending(), 0u);
        }
    }
}

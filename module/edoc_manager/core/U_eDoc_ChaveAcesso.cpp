// The access-key texts of the NF-e and DFe tabs and their menu: a click on a
// key opens "Copiar Chave Acesso", which puts that key on the clipboard.
#include "module/edoc_manager/core/U_eDoc.h"

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// A click on a key text opens the menu; the text stays read-only.
class CliqueChaveAcesso : public QObject {
public:
    // The parent owns the filter, so with the window as parent it lives as long as the object its
    // callback uses.
    CliqueChaveAcesso(QObject* pai, std::function<void(QObject*)> clique)
        : QObject(pai)
        , m_clique(std::move(clique))
    {
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        // The type is tested before the cast, which holds only for mouse events. The callback gets
        // the clicked widget, which tells the key texts apart.
        if (evento->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton)
            ui::guard([&] { m_clique(alvo); });
        // False lets the event go on to the widget, whose own mouse handling still runs.
        return false;
    }

private:
    std::function<void(QObject*)> m_clique;
};

} // namespace

// Builds the menu and the DFe tab's key text, then ties both key texts to the menu. The received
// documents' data source, DBText4 and the tab's vertical layout must exist before the call.
void TF_eDoc::criaMenuChaveAcesso()
{
    ppChaveAcesso = new QMenu(this);
    ppChaveAcesso->setObjectName(QStringLiteral("ppChaveAcesso"));
    CopiarChaveAcesso1 = ppChaveAcesso->addAction(QStringLiteral("Copiar Chave Acesso"));
    CopiarChaveAcesso1->setObjectName(QStringLiteral("CopiarChaveAcesso1"));
    connect(CopiarChaveAcesso1, &QAction::triggered, this,
            [this] { ui::guard([this] { CopiarChaveAcesso1Click(CopiarChaveAcesso1); }); });

    // The DFe tab's key, under the received document's row.
    auto* rotulo = ui::create<QLabel>(TabSheetDFe, QStringLiteral("lblChaveAcessoDFe"));
    rotulo->setText(QStringLiteral("Chave de Acesso"));
    DBText18 = ui::create<ui::DataEdit>(TabSheetDFe, QStringLiteral("DBText18"));
    DBText18->setDataSource(m_DS_NotasDestinadas.get());
    DBText18->setDataField(QStringLiteral("CHAVE_ACESSO"));
    ui::setReadOnly(DBText18, true);
    auto* caixa = static_cast<QVBoxLayout*>(TabSheetDFe->layout());
    caixa->addWidget(rotulo);
    caixa->addWidget(DBText18);

    // One filter serves both texts, and both clicks end in DBText4Click with the clicked text as
    // sender.
    auto* clique = new CliqueChaveAcesso(this, [this](QObject* texto) { DBText4Click(texto); });
    for (ui::DataEdit* texto : {DBText4, DBText18}) {
        texto->setCursor(Qt::PointingHandCursor);
        texto->installEventFilter(clique);
    }
}

// popup() returns at once and the copy runs later, so the clicked text is kept in a field first;
// it is all the copy has to choose the list by.
void TF_eDoc::DBText4Click(QObject* Sender)
{
    m_textoChaveMenu = Sender;
    ppChaveAcesso->popup(QCursor::pos());
}

// Reads the key from the current row of the list behind the clicked text, not from the text
// itself: DBText18 stands for the received documents, any other sender for the NF-e query. If that
// query is closed or empty, the clipboard keeps what it had.
void TF_eDoc::CopiarChaveAcesso1Click(QObject*)
{
    db::Query& consulta = m_textoChaveMenu == DBText18 ? m_nucleo->Q_NotasDestinadas() : m_nucleo->Q_NFe();
    if (!consulta.Active() || consulta.IsEmpty())
        return;
    QGuiApplication::clipboard()->setText(consulta.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString());
}

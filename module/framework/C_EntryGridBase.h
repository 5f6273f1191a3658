#pragma once

#include "module/framework/C_TeclaEnter.h"
#include "module/framework/C_ToolBarStrip.h"
#include "platform/ui/Form.h"

#include <QChar>
#include <QString>

class QAction;
class QMenu;
class QTableView;
class QToolButton;

namespace db {
class Database;
}

// What the two list-form lines share: the audit switch turned on when one is
// created, the buttons of the edit protocol and of filter and print, the
// form menu whose items click them, the user's rights, the grid to print
// and the Enter key. A line adds its buttons in its order (CriaBotoesEdicao,
// CriaBotoesFiltro, CriaBotaoSair) and then calls CriaMenuLista.
class TEntryGridBase : public ui::Form, public TToolBarStrip {
    Q_OBJECT
public:
    QToolButton* B_Novo = nullptr;
    QToolButton* B_Altera = nullptr;
    QToolButton* B_Exclui = nullptr;
    QToolButton* B_Filtro = nullptr;
    QToolButton* B_Print = nullptr;
    QToolButton* B_Sair = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Altera1 = nullptr;
    QAction* Exclui1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Filtro1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Sair1 = nullptr;

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    QTableView* Grid = nullptr;
    QString Log_Korda;

    virtual void FormShow(QObject* Sender) = 0;
    virtual void B_FiltroClick(QObject* Sender) = 0;
    virtual void B_PrintClick(QObject* Sender) = 0;
    // Empty: a descendant calls them first, then opens its editor.
    virtual void B_AlteraClick(QObject* Sender);
    virtual void B_ExcluiClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

protected:
    TEntryGridBase(QWidget* AOwner, const QString& Nome, TRegraEnter RegraEnter);

    void CriaBotoesEdicao();
    void CriaBotoesFiltro();
    void CriaBotaoSair(const QString& Dica);
    // The form menu up to "&Sair"; each item clicks its button.
    void CriaMenuLista();
    // Reads the rights of the database's session into NO_*.
    void LeDireitos(db::Database& Banco);

private:
    TRegraEnter m_regraEnter;
};

/*
 * Builds the common frame of the list forms and routes user input to handlers that a descendant
 * can supply. The constructor sets up the tool bar and the show and key hooks; a descendant then
 * adds its buttons and calls CriaMenuLista, which makes the pop-up menu and connects the clicks. A
 * menu item reaches its handler through the matching button, so both routes share one path.
 * LeDireitos is a separate step that fills the NO_* flags from a database.
 */
#include "module/framework/C_EntryGridBase.h"

#include "module/framework/C_Direitos.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

TEntryGridBase::TEntryGridBase(QWidget* AOwner, const QString& Nome, TRegraEnter RegraEnter)
    : ui::Form(AOwner)
    , m_regraEnter(RegraEnter)
{
    setObjectName(Nome);
    // FormCreate: the module's audit entries are written only once a list
    // form has been opened.
    HabilitaLogAuditoria();
    // Copies the returned strip into the TToolBarStrip base. The button methods put their buttons
    // on ToolBar1, so this has to come before them.
    static_cast<TToolBarStrip&>(*this) = CriaBarraFerramentas(this);
    // FormShow is pure virtual here; the lambda puts the call off until the form is shown, when
    // the descendant has been constructed.
    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
    // List forms close with Alt+F4, not Esc.
    setEscapeCloses(false);
    setWindowTitle(Nome);
}

void TEntryGridBase::CriaBotoesEdicao()
{
    B_Novo = AdicionaBotao(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                           QStringLiteral("Cria um novo registro"));
    B_Altera = AdicionaBotao(ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                             QStringLiteral("Altera o registro corrente"));
    B_Exclui = AdicionaBotao(ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                             QStringLiteral("Exclui o registro corrente"));
}

void TEntryGridBase::CriaBotoesFiltro()
{
    B_Filtro = AdicionaBotao(ToolBar1, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                             QStringLiteral("Filtra os dados"));
    B_Print = AdicionaBotao(ToolBar1, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprime relatório de conferência"));
}

void TEntryGridBase::CriaBotaoSair(const QString& Dica)
{
    B_Sair = AdicionaBotao(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), Dica);
}

// Call this after the six buttons exist: the click lambdas copy the button pointers now, so a
// button made later would leave a null pointer behind its menu item.
void TEntryGridBase::CriaMenuLista()
{
    PopupMenu1 = CriaMenuForm(this, QStringLiteral("PopupMenu1"));
    const auto item = [this](const char* name, const char* caption, const QKeySequence& key) {
        return AdicionaItemMenu(this, PopupMenu1, QString::fromUtf8(name), QString::fromUtf8(caption), key);
    };
    Novo1 = item("Novo1", "&Novo", QKeySequence(Qt::Key_Insert));
    Altera1 = item("Altera1", "&Altera", QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = item("Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    N1 = AdicionaSeparadorMenu(PopupMenu1, QStringLiteral("N1"));
    Filtro1 = item("Filtro1", "&Filtro", QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = item("Imprime1", "&Imprime", QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = AdicionaSeparadorMenu(PopupMenu1, QStringLiteral("N2"));
    Sair1 = item("Sair1", "&Sair", QKeySequence(Qt::ALT | Qt::Key_F4));

    // Each menu item clicks its button; B_Novo's handler is the descendant's.
    const std::pair<QAction*, QToolButton*> clicks[] = {{Novo1, B_Novo},     {Altera1, B_Altera},
                                                        {Exclui1, B_Exclui}, {Filtro1, B_Filtro},
                                                        {Imprime1, B_Print}, {Sair1, B_Sair}};
    // The init-capture copies the pointer, so nothing refers to the local array after the method
    // returns. Qt's click() does nothing on a disabled button, so disabling B_Novo also stops
    // Novo1.
    for (const auto& [menuItem, button] : clicks)
        LigaClique(menuItem, [button = button](QObject*) { button->click(); });
    LigaClique(B_Altera, [this](QObject* sender) { B_AlteraClick(sender); });
    LigaClique(B_Exclui, [this](QObject* sender) { B_ExcluiClick(sender); });
    LigaClique(B_Sair, [this](QObject* sender) { B_SairClick(sender); });
    LigaClique(B_Filtro, [this](QObject* sender) { B_FiltroClick(sender); });
    LigaClique(B_Print, [this](QObject* sender) { B_PrintClick(sender); });
}

void TEntryGridBase::LeDireitos(db::Database& Banco)
{
    // The flags are a copy taken at this moment; they start as false and do not follow later
    // changes.
    const TDireitosUsuario direitos = LeDireitosUsuario(Banco);
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
}

void TEntryGridBase::B_AlteraClick(QObject*) {}

void TEntryGridBase::B_ExcluiClick(QObject*) {}

void TEntryGridBase::B_SairClick(QObject*)
{
    close();
}

void TEntryGridBase::FormKeyPress(QObject*, QChar& Key)
{
    // Character 13 is Enter. Key is cleared only when TrataEnter returns true; otherwise it goes
    // on unchanged.
    if (Key == QChar(13) && TrataEnter(*this, m_regraEnter))
        Key = QChar();
}

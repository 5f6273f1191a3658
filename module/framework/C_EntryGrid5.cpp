#include "module/framework/C_EntryGrid5.h"

#include "module/framework/C_Direitos.h"
#include "module/framework/C_EntryGrid2.h"
#include "module/framework/C_Listagem.h"
#include "module/framework/C_OrdenaTitulo.h"
#include "module/framework/C_TeclaEnter.h"
#include "module/framework/U_FiltroGlobal2.h"
#include "platform/ui/Application.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <memory>
#include <stdexcept>

TF_EntryGrid5::TF_EntryGrid5(QWidget* AOwner)
    : ui::Form(AOwner)
    , DS_MainTable(&MainTable)
{
    setObjectName(QStringLiteral("F_EntryGrid5"));
    static_cast<TToolBarStrip&>(*this) = CriaBarraFerramentas(this);
    Template_Separator1 = AdicionaDivisor(ToolBar1, QStringLiteral("Template_Separator1"));
    B_Novo = AdicionaBotao(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                           QStringLiteral("Cria um novo registro"));
    B_Altera = AdicionaBotao(ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                             QStringLiteral("Altera o registro corrente"));
    B_Exclui = AdicionaBotao(ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                             QStringLiteral("Exclui o registro corrente"));
    Template_Separator2 = AdicionaDivisor(ToolBar1, QStringLiteral("Template_Separator2"));
    B_Localiza = AdicionaBotao(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                               QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal = AdicionaBotao(ToolBar1, QStringLiteral("B_Pesquisa_Principal"),
                                         QStringLiteral("&Pesquisa"), QString());
    MostraBotao(B_Pesquisa_Principal, false);
    B_Filtro = AdicionaBotao(ToolBar1, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                             QStringLiteral("Filtra os dados"));
    B_Print = AdicionaBotao(ToolBar1, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprime relatório de conferência"));
    Template_Separator3 = AdicionaDivisor(ToolBar1, QStringLiteral("Template_Separator3"));
    B_Sair = AdicionaBotao(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a janela"));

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
    const std::pair<QAction*, QToolButton*> clicks[] = {{Novo1, B_Novo},     {Altera1, B_Altera},
                                                        {Exclui1, B_Exclui}, {Filtro1, B_Filtro},
                                                        {Imprime1, B_Print}, {Sair1, B_Sair}};
    for (const auto& [menuItem, button] : clicks)
        LigaClique(menuItem, [button](QObject*) { button->click(); });
    LigaClique(B_Altera, [this](QObject* sender) { B_AlteraClick(sender); });
    LigaClique(B_Exclui, [this](QObject* sender) { B_ExcluiClick(sender); });
    LigaClique(B_Localiza, [this](QObject* sender) { B_LocalizaClick(sender); });
    LigaClique(B_Sair, [this](QObject* sender) { B_SairClick(sender); });
    LigaClique(B_Filtro, [this](QObject* sender) { B_FiltroClick(sender); });
    LigaClique(B_Print, [this](QObject* sender) { B_PrintClick(sender); });
    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnClose = [this](QObject* sender, ui::CloseAction& action) { FormClose(sender, action); };
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
    setEscapeCloses(false);

    MainTable.Name = QStringLiteral("MainTable");
    MainTable.SetCachedUpdates(true);
    MainTable.SetUpdateObject(&UPD_MainTable);
    const auto follow = [this](db::Dataset&) { Ativa_Desativa_Botoes(); };
    MainTable.AfterOpen = follow;
    MainTable.AfterPost = follow;
    MainTable.AfterDelete = follow;

    Q_Criterio_Filtro2.Name = QStringLiteral("Q_Criterio_Filtro2");
    Q_Criterio_Filtro2.AddField(QStringLiteral("CONECTOR"), db::FieldType::String, 2);
    Q_Criterio_Filtro2.AddField(QStringLiteral("CAMPO"), db::FieldType::String, 30);
    Q_Criterio_Filtro2.AddField(QStringLiteral("OPERADOR"), db::FieldType::String, 15);
    Q_Criterio_Filtro2.AddField(QStringLiteral("VALOR1"), db::FieldType::String, 40);
    Q_Criterio_Filtro2.AddField(QStringLiteral("VALOR2"), db::FieldType::String, 40);

    setWindowTitle(QStringLiteral("F_EntryGrid5"));
}

TF_EntryGrid5::~TF_EntryGrid5()
{
    MainTable.Close();
}

void TF_EntryGrid5::FormShow(QObject*)
{
    Q_Criterio_Filtro2.Open();
    ui::Application::ProcessMessages();
    if (!MainTable.GetDatabase())
        throw std::logic_error("The list form's main table has no database");
    const TDireitosUsuario direitos = LeDireitosUsuario(*MainTable.GetDatabase());
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
    MainTable.Open();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!NO_Insert);
    const bool temLinhas = MainTable.Active() && !MainTable.IsEmpty();
    if (BotaoVisivel(B_Altera))
        B_Altera->setEnabled(temLinhas);
    if (BotaoVisivel(B_Exclui))
        B_Exclui->setEnabled(temLinhas && !NO_Delete);
    if (BotaoVisivel(B_Print))
        B_Print->setEnabled(temLinhas);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::CliqueTitulo(db::Query& query, const QString& campo)
{
    CliqueTituloQuery(query, campo, TRegraMarcadorWhere::SemMarcadorWhere);
}

void TF_EntryGrid5::FormClose(QObject*, ui::CloseAction&)
{
    Q_Criterio_Filtro2.Close();
}

void CopiaCriterios(db::Dataset& Destino, db::Dataset& Origem)
{
    Destino.Close();
    Destino.Open();
    Origem.First();
    while (!Origem.Eof()) {
        Destino.Append();
        for (int i = 0; i < Destino.FieldCount() && i < Origem.FieldCount(); ++i)
            Destino.Fields(i).SetValue(Origem.Fields(i).Value());
        Origem.Next();
        Destino.Post();
    }
}

void TF_EntryGrid5::B_FiltroClick(QObject*)
{
    auto dialogo = std::make_unique<TF_FiltroGlobal2>(this);
    F_FiltroGlobal2 = dialogo.get();
    struct Libera {
        TF_EntryGrid5* lista;
        ~Libera() { lista->F_FiltroGlobal2 = nullptr; }
    } libera{this};
    if (!Q_Criterio_Filtro2.Active())
        Q_Criterio_Filtro2.Open();
    CopiaCriterios(dialogo->Q_Criterio, Q_Criterio_Filtro2);
    dialogo->Filtro(MainTable);
    if (dialogo->OK)
        CopiaCriterios(Q_Criterio_Filtro2, dialogo->Q_Criterio);
}

void TF_EntryGrid5::B_PrintClick(QObject*)
{
    if (!Grid)
        return;
    TF_Listagem5 listagem;
    listagem.CriaRelatorio(GridListagem(*Grid), TF_Listagem5::TOrigem::GridClassico);
    listagem.QRLabel1->text = IDS_0 + windowTitle();
    listagem.Preview(this);
}

void TF_EntryGrid5::B_AlteraClick(QObject*) {}

void TF_EntryGrid5::B_ExcluiClick(QObject*) {}

void TF_EntryGrid5::B_LocalizaClick(QObject*)
{
    setActiveControl(nullptr);
}

void TF_EntryGrid5::B_SairClick(QObject*)
{
    close();
}

void TF_EntryGrid5::FormKeyPress(QObject*, QChar& Key)
{
    if (Key == QChar(13) && TrataEnter(*this, TRegraEnter::GradeAvancaColuna))
        Key = QChar();
}

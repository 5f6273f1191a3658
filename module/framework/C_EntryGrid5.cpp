/*
 * Runs a list form that owns its main query, and keeps the buttons in step with the user's rights
 * and with whether the query has rows. Handlers on the query refresh the buttons after it opens,
 * posts or deletes. Filter criteria live in a dataset in memory that is copied into the dialog and
 * copied back only when the dialog is accepted. A descendant must give MainTable its database
 * before the form is shown.
 */
#include "module/framework/C_EntryGrid5.h"

#include "module/framework/C_EntryGrid2.h"
#include "module/framework/C_Listagem.h"
#include "module/framework/C_OrdenaTitulo.h"
#include "module/framework/U_FiltroGlobal2.h"
#include "module/framework/U_FiltroGlobal_Criterio.h"
#include "platform/ui/Application.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <memory>
#include <stdexcept>

TF_EntryGrid5::TF_EntryGrid5(QWidget* AOwner)
    : TEntryGridBase(AOwner, QStringLiteral("F_EntryGrid5"), TRegraEnter::GradeAvancaColuna)
    , DS_MainTable(&MainTable)
{
    Template_Separator1 = AdicionaDivisor(ToolBar1, QStringLiteral("Template_Separator1"));
    CriaBotoesEdicao();
    Template_Separator2 = AdicionaDivisor(ToolBar1, QStringLiteral("Template_Separator2"));
    B_Localiza = AdicionaBotao(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                               QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal = AdicionaBotao(ToolBar1, QStringLiteral("B_Pesquisa_Principal"),
                                         QStringLiteral("&Pesquisa"), QString());
    MostraBotao(B_Pesquisa_Principal, false);
    CriaBotoesFiltro();
    Template_Separator3 = AdicionaDivisor(ToolBar1, QStringLiteral("Template_Separator3"));
    CriaBotaoSair(QStringLiteral("Fechar a janela"));
    CriaMenuLista();
    LigaClique(B_Localiza, [this](QObject* sender) { B_LocalizaClick(sender); });
    OnClose = [this](QObject* sender, ui::CloseAction& action) { FormClose(sender, action); };

    MainTable.Name = QStringLiteral("MainTable");
    MainTable.SetCachedUpdates(true);
    MainTable.SetUpdateObject(&UPD_MainTable);
    // One handler serves three events, since each of them can change whether the table has rows.
    const auto follow = [this](db::Dataset&) { Ativa_Desativa_Botoes(); };
    MainTable.AfterOpen = follow;
    MainTable.AfterPost = follow;
    MainTable.AfterDelete = follow;

    Q_Criterio_Filtro2.Name = QStringLiteral("Q_Criterio_Filtro2");
    CriaCamposCriterio(Q_Criterio_Filtro2);
}

TF_EntryGrid5::~TF_EntryGrid5()
{
    // Closed here while DS_MainTable and UPD_MainTable still exist; both are declared after
    // MainTable and so are destroyed before it.
    MainTable.Close();
}

void TF_EntryGrid5::FormShow(QObject*)
{
    Q_Criterio_Filtro2.Open();
    ui::Application::ProcessMessages();
    if (!MainTable.GetDatabase())
        throw std::logic_error("The list form's main table has no database");
    LeDireitos(*MainTable.GetDatabase());
    MainTable.Open();
    // Called directly as well as through AfterOpen, so the rights just read reach the buttons even
    // if the table was already open.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!NO_Insert);
    // Active is tested first, so a closed table counts as having no rows. With an open but empty
    // table and no rights denied, Novo stays enabled while visible Altera, Exclui and Print
    // buttons are disabled.
    const bool temLinhas = MainTable.Active() && !MainTable.IsEmpty();
    if (BotaoVisivel(B_Altera))
        B_Altera->setEnabled(temLinhas);
    if (BotaoVisivel(B_Exclui))
        B_Exclui->setEnabled(temLinhas && !NO_Delete);
    if (BotaoVisivel(B_Print))
        B_Print->setEnabled(temLinhas);
    // The menu items copy the buttons and so must come last; a hidden button keeps its earlier
    // state, and its item takes that state.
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

// Closing and reopening empties the target before the copy. Origem must already be open and is
// left past its last row; if it is empty, Destino ends up empty too.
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
    // Destroyed before the dialog because it is declared later, so the member never points to a
    // freed dialog, even when the filter throws.
    struct Libera {
        TF_EntryGrid5* lista;
        ~Libera() { lista->F_FiltroGlobal2 = nullptr; }
    } libera{this};
    // FormClose closes the criteria, and the copy below needs an open source.
    if (!Q_Criterio_Filtro2.Active())
        Q_Criterio_Filtro2.Open();
    CopiaCriterios(dialogo->Q_Criterio, Q_Criterio_Filtro2);
    dialogo->Filtro(MainTable);
    // Without OK the stored criteria stay: if 2 were stored and the user added a third before
    // cancelling, the next dialog starts with 2 again.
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

void TF_EntryGrid5::B_LocalizaClick(QObject*)
{
    setActiveControl(nullptr);
}

#include "module/framework/C_EntryGrid2.h"

#include "module/framework/C_Direitos.h"
#include "module/framework/C_OrdenaTitulo.h"
#include "module/framework/C_TeclaEnter.h"
#include "module/framework/U_FiltroGlobal.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/DatasetModel.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include <stdexcept>

class TF_EntryGrid2::Vigia : public db::DatasetListener {
public:
    ~Vigia() override { watch(nullptr); }
    void watch(db::Dataset* dataset)
    {
        if (m_dataset == dataset)
            return;
        if (m_dataset)
            m_dataset->removeListener(this);
        m_dataset = dataset;
        if (m_dataset)
            m_dataset->addListener(this);
    }
    db::Dataset* alive() const { return m_dataset; }
    void dataEvent(db::Dataset&, db::DataEvent, db::Field*) override {}
    void datasetDestroyed(db::Dataset&) override { m_dataset = nullptr; }

private:
    db::Dataset* m_dataset = nullptr;
};

TF_EntryGrid2::TF_EntryGrid2(QWidget* AOwner)
    : ui::Form(AOwner)
    , m_vigia(std::make_unique<Vigia>())
{
    setObjectName(QStringLiteral("F_EntryGrid2"));
    static_cast<TToolBarStrip&>(*this) = CriaBarraFerramentas(this);
    B_Novo = AdicionaBotao(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                           QStringLiteral("Cria um novo registro"));
    B_Altera = AdicionaBotao(ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                             QStringLiteral("Altera o registro corrente"));
    B_Exclui = AdicionaBotao(ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                             QStringLiteral("Exclui o registro corrente"));
    ToolButton5 = AdicionaDivisor(ToolBar1, QStringLiteral("ToolButton5"));
    B_Filtro = AdicionaBotao(ToolBar1, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                             QStringLiteral("Filtra os dados"));
    B_Print = AdicionaBotao(ToolBar1, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprime relatório de conferência"));
    B_Print->setEnabled(false);
    ToolButton6 = AdicionaDivisor(ToolBar1, QStringLiteral("ToolButton6"));
    B_Sair = AdicionaBotao(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a tela"));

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
    N3 = AdicionaSeparadorMenu(PopupMenu1, QStringLiteral("N3"));
    Permisses1 = item("Permisses1", "Permissões", {});

    // Each menu item clicks its button; B_Novo's handler is the descendant's.
    const std::pair<QAction*, QToolButton*> clicks[] = {{Novo1, B_Novo},     {Altera1, B_Altera},
                                                        {Exclui1, B_Exclui}, {Filtro1, B_Filtro},
                                                        {Imprime1, B_Print}, {Sair1, B_Sair}};
    for (const auto& [menuItem, button] : clicks)
        LigaClique(menuItem, [button](QObject*) { button->click(); });
    LigaClique(B_Altera, [this](QObject* sender) { B_AlteraClick(sender); });
    LigaClique(B_Exclui, [this](QObject* sender) { B_ExcluiClick(sender); });
    LigaClique(B_Sair, [this](QObject* sender) { B_SairClick(sender); });
    LigaClique(B_Filtro, [this](QObject* sender) { B_FiltroClick(sender); });
    LigaClique(B_Print, [this](QObject* sender) { B_PrintClick(sender); });
    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
    // List forms close with Alt+F4, not Esc.
    setEscapeCloses(false);

    setWindowTitle(QStringLiteral("F_EntryGrid2"));
    resize(630, 341);
}

TF_EntryGrid2::~TF_EntryGrid2()
{
    // FormDestroy: close the main table, when it still exists.
    if (db::Dataset* table = m_vigia->alive())
        table->Close();
}

void TF_EntryGrid2::FormShow(QObject*)
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->SQL.Text();
    ui::Application::ProcessMessages();
    if (!MainTable)
        throw std::logic_error("The list form has no main table");
    m_vigia->watch(MainTable);
    const TDireitosUsuario direitos = LeDireitosUsuario(*MainTable->GetDatabase());
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
    B_Novo->setEnabled(!NO_Insert);
    // Without the update right the change becomes a consult: the editor
    // then shows the record read-only.
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    MainTable->Open();
}

void TF_EntryGrid2::B_AlteraClick(QObject*) {}

void TF_EntryGrid2::B_ExcluiClick(QObject*) {}

void TF_EntryGrid2::B_SairClick(QObject*)
{
    close();
}

void TF_EntryGrid2::FormKeyPress(QObject*, QChar& Key)
{
    if (Key == QChar(13) && TrataEnter(*this, TRegraEnter::SempreAvanca))
        Key = QChar();
}

void TF_EntryGrid2::B_FiltroClick(QObject*)
{
    TrocaFiltro(false, ULTIMA_CONDICAO_EXTRA);
}

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao)
{
    TrocaFiltro(true, Condicao);
}

void TF_EntryGrid2::TrocaFiltro(bool Oculto, const QString& Condicao)
{
    if (!MainTableFiltro)
        throw std::logic_error("The list form has no query to filter");
    const QString anterior = MainTableFiltro->SQL.Text();

    QString novo;
    int parametrosCount = 0;
    std::vector<TValorParametroFiltro> parametros;
    QString criterio;
    QString ordem;
    QString extra;
    {
        // The dialog lives in its unit's global reference while it works.
        std::unique_ptr<TF_FiltroGlobal> dialogo = std::make_unique<TF_FiltroGlobal>();
        F_FiltroGlobal = dialogo.get();
        struct Libera {
            ~Libera() { F_FiltroGlobal = nullptr; }
        } libera;
        dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
        dialogo->MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
        dialogo->CONDICAO_EXTRA = Condicao;
        dialogo->SetOrdemCommaText(ULTIMO_ORDER_BY_Filtro);
        novo = dialogo->Filtro(*MainTableFiltro, Oculto);
        parametrosCount = dialogo->ParametersCount;
        parametros = dialogo->ParametersValues;
        criterio = dialogo->MemoWhere->toPlainText();
        ordem = dialogo->OrdemCommaText();
        extra = dialogo->CONDICAO_EXTRA;
    }
    if (novo.toLower() == anterior.toLower())
        return;
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    if (Oculto)
        ULTIMA_CONDICAO_EXTRA = extra;

    ui::HourglassCursor hourglass;
    MainTableFiltro->Close();
    MainTableFiltro->SQL.SetText(novo);
    for (int i = 0; i < parametrosCount && i < int(parametros.size()); ++i)
        if (db::Param* p = MainTableFiltro->Params.FindParam(parametros[std::size_t(i)].Nome)) {
            p->SetDataType(parametros[std::size_t(i)].Tipo);
            p->SetValue(parametros[std::size_t(i)].Valor);
        }
    MainTableFiltro->Open();
}

void TF_EntryGrid2::B_PrintClick(QObject*)
{
    if (!Grid)
        return;
    TF_Listagem listagem;
    listagem.CriaRelatorio(GridListagem(*Grid));
    listagem.QRLabel1->text = QStringLiteral("Listagem ") + windowTitle();
    listagem.Preview(this);
}

void TF_EntryGrid2::OnCliqueTitulo(db::Query& Q, const QString& Campo)
{
    ui::HourglassCursor hourglass;
    const QString coluna = OrdenaAlternando(Q.SQL, Campo);
    Q.Open();
    if (&Q == MainTableFiltro)
        ULTIMO_ORDER_BY_Filtro = coluna;
}

void OrdenaGridPorColuna(db::Query& Q, const QString& Campo, TF_EntryGrid2* Lista)
{
    ui::HourglassCursor hourglass;
    const QString coluna = OrdenaAscendente(Q.SQL, Campo);
    Q.Open();
    if (Lista && &Q == Lista->MainTableFiltro)
        Lista->ULTIMO_ORDER_BY_Filtro = coluna;
}

void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica)
{
    db::Query fresh(MainTable->GetDatabase());
    fresh.SQL.Add(QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" )"));
    fresh.SQL.Add(QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica"));
    for (int i = 0; i < fresh.ParamCount(); ++i) {
        db::Param& param = fresh.Params[i];
        if (param.Name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0)
            param.SetValue(MainTable->FieldByName(pChaveUnica).Value());
        else if (i < MainTable->ParamCount())
            param.SetValue(MainTable->Params[i].Value());
    }
    fresh.Open();
    if (fresh.IsEmpty())
        return;
    // The fresh values go into the cached row as if stored: this one record
    // is marked applied without a statement; any other pending change of the
    // cache is still written by its update component.
    const rtl::Variant key = MainTable->FieldByName(pChaveUnica).Value();
    auto previous = MainTable->OnUpdateRecord;
    MainTable->OnUpdateRecord = [&](db::Dataset& d, db::UpdateKind kind, db::UpdateAction& action) {
        if (kind == db::UpdateKind::Modify && d.FieldByName(pChaveUnica).OldValue() == key) {
            action = db::UpdateAction::Applied;
        } else if (previous) {
            previous(d, kind, action);
        } else if (MainTable->UpdateObject()) {
            MainTable->UpdateObject()->Apply(kind);
            action = db::UpdateAction::Applied;
        }
    };
    try {
        MainTable->Edit();
        for (int i = 0; i < MainTable->FieldCount() && i < fresh.FieldCount(); ++i)
            MainTable->Fields(i).SetValue(fresh.Fields(i).Value());
        MainTable->Post();
        MainTable->ApplyUpdates();
        MainTable->CommitUpdates();
    } catch (...) {
        MainTable->OnUpdateRecord = previous;
        throw;
    }
    MainTable->OnUpdateRecord = previous;
}

#include "module/framework/U_PesquisaGlobal_Base.h"

#include "module/framework/U_BancoFramework.h"

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TPesquisaGlobalColunas::TPesquisaGlobalColunas(QWidget* AOwner, const QString& Nome,
                                               const QStringList& Operadores)
    : ui::Form(AOwner)
    , TToolBarStrip(CriaBarraFerramentas(this))
    , Query(nullptr)
    , DataSource1(&Query)
{
    setObjectName(Nome);
    setWindowTitle(QStringLiteral("Pesquisa"));
    Query.Name = QStringLiteral("Query");

    auto* layout = new QVBoxLayout(Panel_Client);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = ui::create<QWidget>(Panel_Client, QStringLiteral("Panel1"));
    auto* busca = new QGridLayout(Panel1);
    ComboBox1 = ui::create<QComboBox>(Panel1, QStringLiteral("ComboBox1"));
    ComboBox2 = ui::create<QComboBox>(Panel1, QStringLiteral("ComboBox2"));
    ComboBox2->addItems(Operadores);
    Word_Search = ui::create<QLineEdit>(Panel1, QStringLiteral("Word_Search"));
    static_cast<TRadiosCaso&>(*this) = CriaRadiosCaso(Panel1);
    busca->addWidget(ComboBox1, 0, 0);
    busca->addWidget(ComboBox2, 0, 1);
    busca->addWidget(Word_Search, 0, 2);
    busca->addWidget(RadioMaiuscula, 1, 0);
    busca->addWidget(RadioMinuscula, 1, 1);
    busca->addWidget(RadioIdentico, 1, 2);
    layout->addWidget(Panel1);

    DBGrid1 = CriaGradePesquisa(Panel_Client, QStringLiteral("DBGrid1"), &DataSource1);
    layout->addWidget(DBGrid1);

    static_cast<TBarraPesquisa&>(*this) = CriaBarraPesquisa(
        this, ToolBar1,
        {QStringLiteral("&Pesquisar"), QStringLiteral("Localizar1"), QStringLiteral("&Localizar")}, DBGrid1,
        [this] { return BotaoPesquisa(); }, Localizar1);
    LigaClique(B_OK, ui::method(this, &TPesquisaGlobalColunas::B_OKClick));
    LigaClique(B_Cancela, ui::method(this, &TPesquisaGlobalColunas::B_CancelaClick));
    DBGrid1->OnDblClick = [this](ui::DataGrid*) { ui::guard([this] { DBGrid1DblClick(DBGrid1); }); };
    DBGrid1->OnTitleClick = [this](ui::DataGrid*, int coluna) {
        ui::guard([this, coluna] {
            if (const db::Field* f = DBGrid1->model()->field(coluna))
                DBGrid1TitleClick(f->FieldName());
        });
    };
    Query.AfterOpen = [this](db::Dataset&) { MontaColunasGrade(); };
    OnKeyDown = ui::method(this, &TPesquisaGlobalColunas::FormKeyDown);
    setEscapeCloses(true);
}

// The grid is a child widget, freed after the members it shows.
TPesquisaGlobalColunas::~TPesquisaGlobalColunas()
{
    DBGrid1->setDataSource(nullptr);
}

QString TPesquisaGlobalColunas::Predicado(const QString& operador, const QString& valor)
{
    const TPredicado p = MontaPredicado(operador, valor);
    ValorPredicado = p.Valor;
    return p.Comparacao;
}

void TPesquisaGlobalColunas::B_OKClick(QObject*)
{
    setModalResult(ui::mrOk);
}

void TPesquisaGlobalColunas::B_CancelaClick(QObject*)
{
    setModalResult(ui::mrCancel);
}

void TPesquisaGlobalColunas::DBGrid1DblClick(QObject*)
{
    B_OK->click();
}

void TPesquisaGlobalColunas::DBGrid1TitleClick(const QString& Campo)
{
    ui::HourglassCursor ampulheta;
    OrdenaPesquisaMarcador(Query, Campo);
}

void TPesquisaGlobalColunas::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    EnterPesquisa(*this, Key, Word_Search, DBGrid1, Localizar1, OK1);
}

void TPesquisaGlobalColunas::MontaColunasGrade()
{
    MontaColunasPesquisa(DBGrid1, Query.FieldNames(),
                         [this](const QString& nome) { return ColunaOculta(nome); });
}

void TPesquisaGlobalColunas::AbreConsulta(const QString& SQL, const QString& OrderField)
{
    Query.Close();
    Query.SetDatabase(&BancoFramework());
    EscreveConsultaPesquisa(Query.SQL, SQL, OrderField);
    try {
        for (const auto& [nome, valor] : Valores)
            Query.ParamByName(nome).SetValue(valor);
        Query.Open();
    } catch (...) {
        Valores.clear();
        throw;
    }
}

void TPesquisaGlobalColunas::PreencheColunas(int DefaultField, int DefaultOperator)
{
    ComboBox1->clear();
    ComboBox1->addItems(Query.FieldNames());
    ComboBox1->setCurrentIndex(DefaultField - 1);
    ComboBox2->setCurrentIndex(DefaultOperator - 1);
}

rtl::Variant TPesquisaGlobalColunas::MostraEResultado(int ResultField)
{
    rtl::Variant resultado;
    try {
        if (ShowModal() == ui::mrOk && Query.Active() && !Query.IsEmpty())
            resultado = Query.Fields(ResultField - 1).Value();
    } catch (...) {
        Query.Close();
        Valores.clear();
        throw;
    }
    Query.Close();
    Valores.clear();
    return resultado;
}

void TPesquisaGlobalColunas::Pesquisa()
{
    ui::HourglassCursor ampulheta;
    InsereCondicaoPesquisa(Query, ComboBox1->currentText(), Caso(), ComboBox2->currentText(),
                           Word_Search->text());
}

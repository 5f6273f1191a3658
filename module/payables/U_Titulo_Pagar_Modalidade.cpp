#include "module/payables/U_Titulo_Pagar_Modalidade.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/payables/U_Titulo_Pagar_Modalidade_SQL.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

TTitulo_Pagar_Modalidade::TTitulo_Pagar_Modalidade(TF_Titulo_Pagar_Detalhe& Editor, QWidget* Pagina)
    : QObject(&Editor)
    , m_editor(Editor)
{
    setObjectName(u"Modalidades"_s);
    m_sqlBaixa = Editor.Q_Baixa.SQL.Text();
    CriaConsultas();
    CriaControles(Pagina ? Pagina : &Editor);
    F_Titulo_Pagar_Detalhe_Modalidade = new TF_Titulo_Pagar_Detalhe_Modalidade(*this);
    m_formulario = F_Titulo_Pagar_Detalhe_Modalidade;
    m_tab = TabModalidade;
    // The editor opens the rows whenever it is shown.
    Editor.installEventFilter(this);
}

TTitulo_Pagar_Modalidade::~TTitulo_Pagar_Modalidade()
{
    // The form's and the tab's controls are bound to this object's data source.
    delete m_formulario.data();
    delete m_tab.data();
}

void TTitulo_Pagar_Modalidade::CriaConsultas()
{
    db::Database* banco = &DataModule_Library->Database1;
    Q_Titulo_Modalidade.Name = u"Q_Titulo_Modalidade"_s;
    Q_Titulo_Modalidade.SetDatabase(banco);
    Q_Titulo_Modalidade.SQL.SetText(SQLTituloModalidade());
    Q_Titulo_Modalidade.SetCachedUpdates(true);
    Upd_Titulo_Modalidade.InsertSQL.SetText(SQLInsereModalidade());
    Upd_Titulo_Modalidade.ModifySQL.SetText(SQLAlteraModalidade());
    Upd_Titulo_Modalidade.DeleteSQL.SetText(SQLExcluiModalidade());
    Q_Titulo_Modalidade.SetUpdateObject(&Upd_Titulo_Modalidade);
    Q_Titulo_Modalidade.AfterOpen = [this](db::Dataset& d) { Q_Titulo_ModalidadeAfterOpen(d); };
    Q_Titulo_Modalidade.AfterInsert = [this](db::Dataset& d) { Q_Titulo_ModalidadeAfterInsert(d); };
    Q_Titulo_Modalidade.BeforePost = [this](db::Dataset& d) { Q_Titulo_ModalidadeBeforePost(d); };
    DS_Titulo_Modalidade.SetDataSet(&Q_Titulo_Modalidade);
    Q_Total_Modalidade.Name = u"Q_Total_Modalidade"_s;
    Q_Total_Modalidade.SetDatabase(banco);
    Q_Total_Modalidade.SQL.SetText(SQLTotalModalidade());
}

void TTitulo_Pagar_Modalidade::CriaControles(QWidget* Pagina)
{
    TabModalidade = ui::create<QWidget>(Pagina, u"TabModalidade"_s);
    if (auto* g = qobject_cast<QGridLayout*>(Pagina->layout()))
        g->addWidget(TabModalidade, g->rowCount(), 0, 1, qMax(1, g->columnCount()));
    else if (Pagina->layout())
        Pagina->layout()->addWidget(TabModalidade);
    else
        (new QVBoxLayout(Pagina))->addWidget(TabModalidade);
    auto* g = new QGridLayout(TabModalidade);
    auto* titulo = ui::create<QLabel>(TabModalidade, u"lblModalidadePagamento"_s);
    titulo->setText(u"Modalidade Pagamento"_s);
    g->addWidget(titulo, 0, 0, 1, 4);
    auto* rotulo = ui::create<QLabel>(TabModalidade, u"lblValorCarteira"_s);
    rotulo->setText(u"Valor Carteira"_s);
    g->addWidget(rotulo, 1, 0);
    DBEditValorCarteira = ui::create<ui::DataEdit>(TabModalidade, u"DBEditValorCarteira"_s);
    DBEditValorCarteira->setDataSource(&m_editor.Lista().DS_TituloPagar);
    DBEditValorCarteira->setDataField(u"VALOR_CARTEIRA"_s);
    ui::setReadOnly(DBEditValorCarteira, true);
    g->addWidget(DBEditValorCarteira, 1, 1);

    DBGrid3 = ui::create<ui::DataGrid>(TabModalidade, u"DBGrid3"_s);
    DBGrid3->setDataSource(&DS_Titulo_Modalidade);
    DBGrid3->addColumn(u"CODIGO_BANCO_MODALIDADE"_s, u"Banco"_s);
    DBGrid3->addColumn(u"MODALIDADE_PAGAMENTO"_s, u"Modalidade"_s);
    DBGrid3->addColumn(u"DESCRICAO_MODALIDADE"_s, u"Descrição"_s);
    DBGrid3->addColumn(u"VALOR"_s, u"Valor"_s);
    DBGrid3->addColumn(u"CODIGO_BANCO_FORNECEDOR"_s, u"Banco Fornecedor"_s);
    DBGrid3->addColumn(u"CODIGO_AGENCIA_FORNECEDOR"_s, u"Agencia Fornecedor"_s);
    DBGrid3->addColumn(u"DIGITO_AGENCIA_FORNECEDOR"_s, u"Dígito"_s);
    DBGrid3->addColumn(u"CONTA_CORRENTE_FORNECEDOR"_s, u"CC Fornecedor"_s);
    DBGrid3->addColumn(u"DIGITO_CONTA_FORNECEDOR"_s, u"Dígito"_s);
    DBGrid3->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->addWidget(DBGrid3, 2, 0, 1, 4);

    const auto botao = [&](const QString& nome, const QString& caption, int coluna) {
        auto* b = ui::create<QToolButton>(TabModalidade, nome);
        b->setText(caption);
        g->addWidget(b, 3, coluna);
        return b;
    };
    SpeedButton1 = botao(u"SpeedButton1"_s, u"Ad&iciona"_s, 0);
    SpeedButton2 = botao(u"SpeedButton2"_s, u"&Modifica"_s, 1);
    SpeedButton3 = botao(u"SpeedButton3"_s, u"Excl&ui"_s, 2);
    ui::events(SpeedButton1).OnClick = ui::method(this, &TTitulo_Pagar_Modalidade::SpeedButton1Click);
    ui::events(SpeedButton2).OnClick = ui::method(this, &TTitulo_Pagar_Modalidade::SpeedButton2Click);
    ui::events(SpeedButton3).OnClick = ui::method(this, &TTitulo_Pagar_Modalidade::SpeedButton3Click);
    DBGrid3->OnDblClick = [this](ui::DataGrid*) { DBGrid3DblClick(DBGrid3); };

    PopupMenu = new QMenu(TabModalidade);
    PopupMenu->setObjectName(u"PopupMenuModalidade"_s);
    const auto item = [&](const QString& nome, const QString& caption, const QKeySequence& atalho,
                          QToolButton* b) {
        // The short-cuts act only while the grid has the focus (LigaMenuGrade).
        auto* a = new QAction(caption, PopupMenu);
        a->setObjectName(nome);
        a->setShortcut(atalho);
        a->setShortcutContext(Qt::WidgetShortcut);
        PopupMenu->addAction(a);
        ui::events(a).OnClick = [b](QObject*) {
            if (b->isEnabled())
                b->click();
        };
    };
    item(u"Adiciona2"_s, u"Ad&iciona"_s, QKeySequence(Qt::Key_Insert), SpeedButton1);
    item(u"Modifica2"_s, u"&Modifica"_s, QKeySequence(Qt::Key_Return), SpeedButton2);
    item(u"Exclui2"_s, u"Excl&ui"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete), SpeedButton3);
    m_editor.LigaMenuGrade(DBGrid3, PopupMenu);
}

bool TTitulo_Pagar_Modalidade::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == &m_editor && Event->type() == QEvent::Show)
        ui::guard([this] { Abre(); });
    return QObject::eventFilter(Watched, Event);
}

db::Query& TTitulo_Pagar_Modalidade::Titulo() const
{
    return m_editor.Lista().Q_TituloPagar;
}

bool TTitulo_Pagar_Modalidade::TituloEditando() const
{
    const db::DataSetState s = Titulo().State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

void TTitulo_Pagar_Modalidade::GravaTitulo()
{
    m_editor.Grava();
}

void TTitulo_Pagar_Modalidade::AbreTotal()
{
    Q_Total_Modalidade.Close();
    Q_Total_Modalidade.ParamByName(u"SEQUENCIAL_TITULO_PAGAR"_s)
        .SetValue(Titulo().FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value());
    Q_Total_Modalidade.Open();
}

void TTitulo_Pagar_Modalidade::Abre()
{
    if (!Titulo().Active())
        return;
    Q_Titulo_Modalidade.Close();
    Q_Titulo_Modalidade.ParamByName(u"SEQUENCIAL_TITULO_PAGAR"_s)
        .SetValue(Titulo().FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value());
    Q_Titulo_Modalidade.Open();
    AbreTotal();
}

void TTitulo_Pagar_Modalidade::RestauraBaixas()
{
    db::Query& q = m_editor.Q_Baixa;
    q.Close();
    q.SQL.SetText(m_sqlBaixa);
    q.ParamByName(u"sequencial"_s).SetValue(Titulo().FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value());
    q.ParamByName(u"HOJE"_s).SetAsDateTime(std::floor(DataHoraServidor()));
    q.Open();
}

void TTitulo_Pagar_Modalidade::AtualizaCarteira(double Valor, bool ComFlag)
{
    // A title shown read-only (approved, of a closed invoice) is neither
    // changed nor stored by its showing.
    if (!TituloEditando())
        return;
    Titulo().FieldByName(u"VALOR_CARTEIRA"_s).SetAsFloat(Valor < 0 ? 0 : Valor);
    m_editor.Calcula_Valor_Liquido();
    // A new title is stored by its own save (or by adding its first row),
    // not by being shown.
    if (Titulo().State() != db::DataSetState::Edit)
        return;
    if (ComFlag)
        v_atualiza_modalidade = true;
    try {
        GravaTitulo();
    } catch (...) {
        v_atualiza_modalidade = false;
        throw;
    }
    v_atualiza_modalidade = false;
    Titulo().Edit();
}

void TTitulo_Pagar_Modalidade::Q_Titulo_ModalidadeAfterOpen(db::Dataset& DataSet)
{
    for (const char* campo : {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO",
                              "VALOR_OUTRAS_ENTIDADES"})
        DataSet.FieldByName(QString::fromUtf8(campo)).DisplayFormat = u"##,###,##0.00"_s;
    const double devido = m_editor.CalculaValorAtualizadoHoje() - m_editor.SomaBaixasSemModalidade();
    const double lancado = DataSet.IsEmpty() ? 0
                                             : DataSet.FieldByName(u"VALOR_TOTAL_LANCADO"_s).AsFloat() -
                                                   DataSet.FieldByName(u"VALOR_TOTAL_REJEITADO"_s).AsFloat();
    RestauraBaixas();
    SpeedButton1->setEnabled(devido - lancado > 0 && !m_editor.v_nota_entrada_fechado);
    if (Titulo().FieldByName(u"DATA_BAIXA"_s).IsNull()) {
        if (DataSet.IsEmpty())
            AtualizaCarteira(devido, true);
        else if (devido > 0)
            AtualizaCarteira(devido - lancado, false);
    }
    const bool semLinhas = DataSet.IsEmpty();
    for (const char* nome : {"edtFavorecido", "btnFavorecido"})
        if (auto* w = qobject_cast<QWidget*>(m_editor.FindComponent(QString::fromUtf8(nome))))
            w->setEnabled(semLinhas);
}

void TTitulo_Pagar_Modalidade::Q_Titulo_ModalidadeAfterInsert(db::Dataset& DataSet)
{
    const auto f = [&](const char* nome) -> db::Field& {
        return DataSet.FieldByName(QString::fromUtf8(nome));
    };
    f("ID_TITULO_PAGAR_MODALIDADE").SetAsFloat(ProximoSequencial(u"KORDA_FIN.SQ_TITULO_PAGAR_MODALIDADE"_s));
    f("SEQUENCIAL_TITULO_PAGAR").SetValue(Titulo().FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value());
    f("MODALIDADE_PAGAMENTO").SetAsString(u"01"_s);
    f("DESCRICAO_MODALIDADE").SetAsString(u"Crédito Conta Corrente"_s);
    f("VALOR_RECEITA_BRUTA_ACUMULADA").SetAsFloat(0);
    f("PAGAMENTO_FGTS").SetAsInteger(0);
    f("VALOR_OUTRAS_ENTIDADES").SetAsFloat(0);
    f("CODIGO_INDICE").SetAsInteger(1);
    AbreTotal();
    const double total = Q_Total_Modalidade.IsEmpty()
                             ? 0
                             : Q_Total_Modalidade.FieldByName(u"VALOR_TOTAL"_s).AsFloat() -
                                   Q_Total_Modalidade.FieldByName(u"VALOR_MODALIDADE_BAIXADA"_s).AsFloat();
    f("VALOR").SetAsFloat(Titulo().FieldByName(u"VALOR_ATUALIZADO"_s).AsFloat() - total);
    const rtl::Variant tipo =
        BuscaValorCampo(u"KORDA_MAT.FORNECEDOR"_s, u"TIPO_CONTA"_s, u"CODIGO_FORNECEDOR"_s, QString(),
                        Titulo().FieldByName(u"CODIGO_FORNECEDOR"_s).Value());
    f("TIPO_CONTA").SetAsString(tipo.toString() == u"2" ? u"2"_s : u"1"_s);
}

void TTitulo_Pagar_Modalidade::SpeedButton1Click(QObject*)
{
    if (SpeedButton1->isEnabled() && TituloEditando()) {
        GravaTitulo();
        Titulo().Edit();
        F_Titulo_Pagar_Detalhe_Modalidade->NovoRegistro(Q_Titulo_Modalidade);
    }
    if (!m_editor.v_nota_entrada_fechado && !TituloEditando())
        Titulo().Edit();
    Abre();
}

void TTitulo_Pagar_Modalidade::SpeedButton2Click(QObject*)
{
    if (Q_Titulo_Modalidade.IsEmpty())
        return;
    if (Titulo().State() == db::DataSetState::Insert) {
        GravaTitulo();
        Titulo().Edit();
    }
    F_Titulo_Pagar_Detalhe_Modalidade->AlteraRegistro(Q_Titulo_Modalidade);
    Abre();
}

void TTitulo_Pagar_Modalidade::DBGrid3DblClick(QObject* Sender)
{
    if (SpeedButton2->isEnabled())
        SpeedButton2Click(Sender);
}

void TTitulo_Pagar_Modalidade::SpeedButton3Click(QObject*)
{
    if (!SpeedButton3->isEnabled() || Q_Titulo_Modalidade.IsEmpty())
        return;
    F_Titulo_Pagar_Detalhe_Modalidade->ExcluiRegistro(Q_Titulo_Modalidade);
    Abre();
}

#include "module/framework/U_PesquisaGlobal5Report.h"

#include "module/framework/C_OrdenaTitulo.h"
#include "module/framework/U_BancoFramework.h"

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

constexpr ui::TColor AzulSelecionado = 0x6A240A; // RGB(10, 36, 106)

QToolButton* BotaoComDica(QWidget* parent, const QString& nome, const QString& dica)
{
    auto* b = ui::create<QToolButton>(parent, nome);
    b->setToolTip(dica);
    b->setText(dica);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* AOwner)
    : ui::Form(AOwner)
    , TToolBarStrip(CriaBarraFerramentas(this))
    , Query(nullptr)
    , DataSource1(&Query)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    resize(526, 380);
    Query.Name = QStringLiteral("Query");
    // Marks of the SEL column stay in the cache; nothing is ever written.
    Query.SetCachedUpdates(true);

    auto* layout = new QVBoxLayout(Panel_Client);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = ui::create<QWidget>(Panel_Client, QStringLiteral("Panel1"));
    auto* busca = new QGridLayout(Panel1);
    static_cast<TRadiosCaso&>(*this) = CriaRadiosCaso(Panel1);
    ComboBox1 = ui::create<QComboBox>(Panel1, QStringLiteral("ComboBox1"));
    ComboBox2 = ui::create<QComboBox>(Panel1, QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                         QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                         QStringLiteral(">="), QStringLiteral("<>")});
    Word_Search = ui::create<QLineEdit>(Panel1, QStringLiteral("Word_Search"));
    pnlAtivo = ui::create<QWidget>(Panel1, QStringLiteral("pnlAtivo"));
    auto* ativo = new QHBoxLayout(pnlAtivo);
    chkAtivos = ui::create<QCheckBox>(pnlAtivo, QStringLiteral("chkAtivos"));
    chkAtivos->setText(QStringLiteral("Ativos"));
    chkAtivos->setChecked(true);
    chkInativos = ui::create<QCheckBox>(pnlAtivo, QStringLiteral("chkInativos"));
    chkInativos->setText(QStringLiteral("Inativos"));
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    busca->addWidget(RadioMaiuscula, 0, 0);
    busca->addWidget(RadioMinuscula, 0, 1);
    busca->addWidget(RadioIdentico, 0, 2);
    busca->addWidget(ComboBox1, 1, 0);
    busca->addWidget(ComboBox2, 1, 1);
    busca->addWidget(Word_Search, 1, 2);
    busca->addWidget(pnlAtivo, 1, 3);
    layout->addWidget(Panel1);

    pnlMultiplasSelecao = ui::create<QWidget>(Panel_Client, QStringLiteral("pnlMultiplasSelecao"));
    auto* selecao = new QHBoxLayout(pnlMultiplasSelecao);
    b_SelecionarTodos = BotaoComDica(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                     QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = BotaoComDica(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                    QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = BotaoComDica(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                     QStringLiteral("Inverter Seleção"));
    selecao->addWidget(b_SelecionarTodos);
    selecao->addWidget(b_DesmarcarTodos);
    selecao->addWidget(b_InverterSelecao);
    layout->addWidget(pnlMultiplasSelecao);

    cxGrid1 = ui::create<ui::DataGrid>(Panel_Client, QStringLiteral("cxGrid1"));
    cxGrid1->setDataSource(&DataSource1);
    layout->addWidget(cxGrid1);

    static_cast<TBarraPesquisa&>(*this) = CriaBarraPesquisa(
        this, ToolBar1,
        {QStringLiteral("&Localizar"), QStringLiteral("Localizar1"), QStringLiteral("Localizar")}, cxGrid1,
        [this] { return B_Localiza; }, Localizar1,
        [this] {
            AdicionaDivisor(ToolBar1, QStringLiteral("ToolButton2"));
            B_Localiza = AdicionaBotao(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                       QStringLiteral("Localiza um registro"));
            B_Localiza->setEnabled(false);
        });
    LigaClique(B_OK, ui::method(this, &TF_PesquisaGlobal5Report::B_OKClick));
    LigaClique(B_Cancela, ui::method(this, &TF_PesquisaGlobal5Report::B_CancelaClick));
    LigaClique(B_Localiza, ui::method(this, &TF_PesquisaGlobal5Report::B_LocalizaClick));
    LigaClique(chkAtivos, ui::method(this, &TF_PesquisaGlobal5Report::chkAtivosClick));
    LigaClique(chkInativos, ui::method(this, &TF_PesquisaGlobal5Report::chkInativosClick));
    LigaClique(b_SelecionarTodos, ui::method(this, &TF_PesquisaGlobal5Report::b_SelecionarTodosClick));
    LigaClique(b_DesmarcarTodos, ui::method(this, &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick));
    LigaClique(b_InverterSelecao, ui::method(this, &TF_PesquisaGlobal5Report::b_InverterSelecaoClick));
    ui::events(Word_Search).OnChange = ui::method(this, &TF_PesquisaGlobal5Report::Word_SearchChange);
    ui::events(Word_Search).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            Localizar1->trigger();
        }
    };
    cxGrid1->OnDblClick = [this](ui::DataGrid*) {
        ui::guard([this] { cxGrid1DBTableView1DblClick(cxGrid1); });
    };
    cxGrid1->model()->OnCellStyle = [this](int row, int, ui::CellStyle& style) {
        if (row == cxGrid1->model()->currentRow()) {
            style.Color = AzulSelecionado;
            style.FontColor = ui::clWhite;
        } else if (ui::isShown(pnlAtivo) &&
                   cxGrid1->model()->valueAt(row, parametrosPesquisa.nomeCampoAtivo).toString() != u"1") {
            style.FontColor = ui::clRed;
        } else {
            style.FontColor = ui::clBlack;
        }
    };
    Query.AfterOpen = [this](db::Dataset&) { MontaColunasGrade(); };
    OnShow = ui::method(this, &TF_PesquisaGlobal5Report::FormShow);
    OnCloseQuery = ui::method(this, &TF_PesquisaGlobal5Report::FormCloseQuery);
    OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        QWidget* foco = ActiveControl();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && foco && cxGrid1->isAncestorOf(foco)) {
            key = 0;
            OK1->trigger();
        }
    };
    LimpaParametros();
}

// The grid is a child widget, freed after the members it shows.
TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report()
{
    cxGrid1->setDataSource(nullptr);
}

void TF_PesquisaGlobal5Report::LimpaParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

QString TF_PesquisaGlobal5Report::Predicado(const QString& operador, const QString& valor)
{
    return MontaPredicado(operador, valor).Comparacao;
}

void TF_PesquisaGlobal5Report::AbreConsultaBase()
{
    Query.Close();
    Query.SetDatabase(&BancoFramework());
    Query.SQL.Clear();
    Query.SQL.Add(QStringLiteral("SELECT T.*  FROM ("));
    Query.SQL.Add(parametrosPesquisa.Sql);
    Query.SQL.Add(QStringLiteral(") T "));
    Query.SQL.Add(MARCADOR_WHERE);
    Query.SQL.Add(MARCADOR_ORDER_BY);
    Query.Open();
}

void TF_PesquisaGlobal5Report::MontaColunasGrade()
{
    // Columns by position: the SEL column (multiple selection) first as a
    // check box, then the data columns; the active flag stays hidden.
    std::vector<ui::GridColumn> colunas;
    const QString ativo = parametrosPesquisa.nomeCampoAtivo;
    for (const QString& nome : Query.FieldNames()) {
        ui::GridColumn c;
        c.FieldName = nome;
        if (parametrosPesquisa.utilizaMultiplasSelecao && nome.toUpper() == u"SEL") {
            c.Kind = ui::ColumnKind::CheckBox;
            c.ValueChecked = QStringLiteral("1");
            c.ValueUnchecked = QStringLiteral("0");
            c.Caption = QStringLiteral(" ");
        } else {
            c.ReadOnly = true;
        }
        c.Visible = ativo.isEmpty() || nome.toUpper() != ativo;
        colunas.push_back(c);
    }
    cxGrid1->model()->setColumns(std::move(colunas));
    cxGrid1->applyColumns();
    if (m_colunasGrade.size() > 3)
        cxGrid1->ApplyBestFit();
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::unique_ptr<QStringList> resultado;
    try {
        const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
        ui::setShown(pnlMultiplasSelecao, multipla);
        if (parametrosPesquisa.nomeCampoAtivo.isEmpty() &&
            parametrosPesquisa.Sql.toUpper().contains(QStringLiteral("ATIVO")))
            parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        ui::setShown(pnlAtivo, !parametrosPesquisa.nomeCampoAtivo.isEmpty());

        AbreConsultaBase();
        MostraBotao(B_Localiza, true);
        ui::setShown(Panel1, true);
        Pesquisar1->setEnabled(true);
        QStringList colunas = Query.FieldNames();
        colunas.removeIf([this](const QString& c) {
            return !parametrosPesquisa.nomeCampoAtivo.isEmpty() &&
                   c.toUpper() == parametrosPesquisa.nomeCampoAtivo;
        });
        m_colunasGrade = colunas;
        if (multipla)
            colunas.removeIf([](const QString& c) { return c.toUpper() == u"SEL"; });
        ComboBox1->clear();
        ComboBox1->addItems(colunas);
        ComboBox1->setCurrentIndex(int(parametrosPesquisa.DefaultField.toInt()) - 1);
        ComboBox2->setCurrentIndex(int(parametrosPesquisa.DefaultOperator.toInt()) - 1);
        m_tag = true;

        if (ShowModal() == ui::mrOk) {
            resultado = std::make_unique<QStringList>();
            if (multipla && Query.RecordCount() != 1) {
                const int coluna = int(parametrosPesquisa.ResultField.toInt());
                for (Query.First(); !Query.Eof(); Query.Next())
                    if (Query.FieldByName(QStringLiteral("SEL")).AsString() == u"1")
                        resultado->append(Query.Fields(coluna).AsString());
            } else {
                for (int i = 0; i < Query.FieldCount(); ++i)
                    resultado->append(Query.Fields(i).AsString());
            }
            LimpaParametros();
        }
        Query.Close();
    } catch (...) {
        // Reported instead of passing for a cancel.
        LimpaParametros();
        Query.Close();
        ui::Application::handleException(std::current_exception());
        return nullptr;
    }
    return resultado;
}

void TF_PesquisaGlobal5Report::FormShow(QObject*)
{
    if (m_tag) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1->view()->setFocus();
    }
    // Reset without their handlers: the one search runs below.
    auto ativos = ui::events(chkAtivos).OnClick.take();
    auto inativos = ui::events(chkInativos).OnClick.take();
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    ui::events(chkAtivos).OnClick = ativos;
    ui::events(chkInativos).OnClick = inativos;
    B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*)
{
    if (ui::isShown(pnlAtivo) && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                       ui::mtInformation, ui::mbOK);
        return;
    }
    AbreConsultaBase();
    ui::HourglassCursor ampulheta;
    InsereCondicaoPesquisa(Query, ComboBox1->currentText(), Caso(), ComboBox2->currentText(),
                           Word_Search->text());
    if (ui::isShown(pnlAtivo)) {
        QString linha;
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            linha = QStringLiteral(" AND ") + parametrosPesquisa.nomeCampoAtivo + QStringLiteral(" = 1 ");
        else if (chkInativos->isChecked() && !chkAtivos->isChecked())
            linha = QStringLiteral(" AND ") + parametrosPesquisa.nomeCampoAtivo + QStringLiteral(" = 0 ");
        const db::Params valores = Query.Params;
        Query.Close();
        const int ordem = Query.SQL.Lines().lastIndexOf(MARCADOR_ORDER_BY);
        Query.SQL.Insert(ordem, linha);
        Query.Params.AssignValues(valores);
    }
    Query.Close();
    Query.Open();
    if (Query.RecordCount() == 1)
        B_OK->click();
    else if (Query.RecordCount() > 1)
        Query.First();
}

void TF_PesquisaGlobal5Report::Word_SearchChange(QObject*)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::chkAtivosClick(QObject*)
{
    if (isShownModally())
        B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5Report::chkInativosClick(QObject*)
{
    if (isShownModally())
        B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5Report::MarcaTodos(int Modo)
{
    if (!Query.Active())
        Query.Open();
    if (Query.IsEmpty())
        return;
    const db::Bookmark atual = Query.GetBookmark();
    Query.DisableControls();
    for (Query.First(); !Query.Eof(); Query.Next()) {
        db::Field& sel = Query.FieldByName(QStringLiteral("SEL"));
        Query.Edit();
        sel.SetAsString(Modo == 1   ? QStringLiteral("1")
                        : Modo == 0 ? QStringLiteral("0")
                                    : (sel.AsString() == u"1" ? QStringLiteral("0") : QStringLiteral("1")));
        Query.Post();
    }
    Query.GotoBookmark(atual);
    Query.EnableControls();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*)
{
    MarcaTodos(1);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*)
{
    MarcaTodos(0);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*)
{
    MarcaTodos(-1);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        Query.Edit();
        Query.FieldByName(QStringLiteral("SEL")).SetAsString(QStringLiteral("1"));
        Query.Post();
    }
    B_OK->click();
}

void TF_PesquisaGlobal5Report::B_OKClick(QObject*)
{
    setModalResult(ui::mrOk);
}

void TF_PesquisaGlobal5Report::B_CancelaClick(QObject*)
{
    setModalResult(ui::mrCancel);
}

void TF_PesquisaGlobal5Report::FormCloseQuery(QObject*, bool&)
{
    if (ModalResult() != ui::mrOk)
        LimpaParametros();
}

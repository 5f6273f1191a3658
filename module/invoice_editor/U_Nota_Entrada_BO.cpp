#include "module/invoice_editor/U_Nota_Entrada_BO.h"

#include "module/framework/C_MenuGrade.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

const QString SqlBO = QStringLiteral(
    "SELECT B.ID_BOLETIM_OCORRENCIA_DEV, B.DATA, B.SEQUENCIAL_PEDIDO,\n"
    "       DECODE(B.GERA_RECEPCAO_FISICA, 1, 'Sim', 'Não') RECEPCAO_FISICA, NS.NOTA_SAIDA NF,\n"
    "       DECODE(B.OPERACAO, 'I', 'Integral', 'Parcial') TIPO_DEVOLUCAO\n"
    "  FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
    "  LEFT JOIN KORDA_MAT.NOTA_SAIDA NS\n"
    "    ON (NVL(B.OPCAO_DEVOLUCAO, ' ') NOT IN ('C', 'N') AND NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO)\n"
    "    OR (B.OPCAO_DEVOLUCAO IN ('C', 'N') AND NS.SEQUENCIAL_NOTA_SAIDA = B.SEQUENCIAL_NOTA_SAIDA)\n"
    " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND NVL(B.OPERACAO, ' ') <> 'R'\n"
    " ORDER BY B.ID_BOLETIM_OCORRENCIA_DEV");

const QString SqlTotalBO = QStringLiteral(
    "SELECT G.SEQUENCIAL_NOTA_SAIDA, G.SEQUENCIAL_PEDIDO, G.CODIGO_CLIENTE, SUM(G.VALOR) TOTAL\n"
    "  FROM (SELECT NS.SEQUENCIAL_NOTA_SAIDA, B.SEQUENCIAL_PEDIDO, B.CODIGO_CLIENTE, I.SEQUENCIAL_PRODUTO,\n"
    "               I.VALOR_UNITARIO, I.CODIGO_UNIDADE_MEDIDA,\n"
    "               ROUND(SUM(DECODE(NVL(UPPER(TRIM(I.CODIGO_UNIDADE_MEDIDA)), 'KG'), 'KG', NVL(I.PESO, 0),\n"
    "                                NVL(I.QUANTIDADE, 0)) * NVL(I.VALOR_UNITARIO, 0)), 2) VALOR\n"
    "          FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
    "          JOIN KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I\n"
    "            ON I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
    "          JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE\n"
    "          JOIN KORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "          LEFT JOIN KORDA_MAT.NOTA_SAIDA NS\n"
    "            ON NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO AND NS.CODIGO_CLIENTE = B.CODIGO_CLIENTE\n"
    "         WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :BO\n"
    "         GROUP BY NS.SEQUENCIAL_NOTA_SAIDA, B.SEQUENCIAL_PEDIDO, B.CODIGO_CLIENTE, "
    "I.SEQUENCIAL_PRODUTO,\n"
    "                  I.VALOR_UNITARIO, I.CODIGO_UNIDADE_MEDIDA) G\n"
    " GROUP BY G.SEQUENCIAL_NOTA_SAIDA, G.SEQUENCIAL_PEDIDO, G.CODIGO_CLIENTE\n"
    " ORDER BY G.SEQUENCIAL_NOTA_SAIDA");

QString Inteiro(const rtl::Variant& v)
{
    return QString::number(v.isNull() ? 0 : std::llround(v.toFloat()));
}

} // namespace

TNota_Entrada_BO::TNota_Entrada_BO(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_BO(&Q_BO)
    , Editor(editor)
{
    setObjectName(QStringLiteral("BO"));
    Q_BO.Name = QStringLiteral("Q_BO");
    Q_BO.SQL.SetText(SqlBO);
    CriaControles();
}

// The grid and the rule choice live on the editor's page: they let go of this section's data sources.
TNota_Entrada_BO::~TNota_Entrada_BO()
{
    if (m_grade)
        m_grade->setDataSource(nullptr);
    if (m_regra)
        m_regra->setDataSource(nullptr);
}

void TNota_Entrada_BO::CriaControles()
{
    QWidget* pagina = Editor.TabSheetItens;
    if (!pagina)
        return;
    GroupBox6 = ui::create<QGroupBox>(pagina, QStringLiteral("GroupBox6"));
    GroupBox6->setTitle(QStringLiteral("Boletim Ocorrência"));
    // Only a category that asks for occurrence reports shows the group.
    ui::setShown(GroupBox6, false);
    auto* grade = new QGridLayout(GroupBox6);
    grd_BoletimOcorrencia = ui::create<ui::DataGrid>(GroupBox6, QStringLiteral("grd_BoletimOcorrencia"));
    grd_BoletimOcorrencia->addColumn(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), QStringLiteral("Número"));
    grd_BoletimOcorrencia->addColumn(QStringLiteral("DATA"), QStringLiteral("Data"));
    grd_BoletimOcorrencia->addColumn(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido"));
    grd_BoletimOcorrencia->addColumn(QStringLiteral("RECEPCAO_FISICA"), QStringLiteral("Devolução Física"));
    grd_BoletimOcorrencia->addColumn(QStringLiteral("NF"), QStringLiteral("NF"));
    grd_BoletimOcorrencia->addColumn(QStringLiteral("TIPO_DEVOLUCAO"), QStringLiteral("Devolução"));
    grd_BoletimOcorrencia->setDataSource(&DS_BO);
    SpeedButton8 = ui::create<QToolButton>(GroupBox6, QStringLiteral("SpeedButton8"));
    SpeedButton8->setText(QStringLiteral("+"));
    SpeedButton8->setToolTip(QStringLiteral("Adiciona registro "));
    SpeedButton9 = ui::create<QToolButton>(GroupBox6, QStringLiteral("SpeedButton9"));
    SpeedButton9->setText(QStringLiteral("-"));
    SpeedButton9->setToolTip(QStringLiteral("Exclui registro "));
    Adiciona1 =
        AdicionaItemGrade(grd_BoletimOcorrencia, QStringLiteral("Adiciona1"), QStringLiteral("Adiciona"));
    Exclui1 = AdicionaItemGrade(grd_BoletimOcorrencia, QStringLiteral("Exclui1"), QStringLiteral("Exclui"));
    LigaClique(SpeedButton8, [this](QObject*) { SpeedButton8Click(); });
    LigaClique(Adiciona1, [this](QObject*) { SpeedButton8Click(); });
    LigaClique(SpeedButton9, [this](QObject*) { SpeedButton9Click(); });
    LigaClique(Exclui1, [this](QObject*) { SpeedButton9Click(); });

    GRB_RegraFinanceira = ui::create<ui::DataRadioGroup>(GroupBox6, QStringLiteral("GRB_RegraFinanceira"));
    GRB_RegraFinanceira->setTitle(QStringLiteral("Regra Financeira"));
    GRB_RegraFinanceira->setItems({QStringLiteral("Reembolso"), QStringLiteral("Compensação")});
    GRB_RegraFinanceira->setValues({QStringLiteral("R"), QStringLiteral("C")});
    GRB_RegraFinanceira->setDataSource(&DS_Nota);
    GRB_RegraFinanceira->setDataField(QStringLiteral("REGRA_FINANCEIRA_DEVOLUCAO"));
    m_grade = grd_BoletimOcorrencia;
    m_regra = GRB_RegraFinanceira;

    grade->addWidget(grd_BoletimOcorrencia, 0, 0, 3, 1);
    grade->addWidget(SpeedButton8, 0, 1);
    grade->addWidget(SpeedButton9, 1, 1);
    grade->addWidget(GRB_RegraFinanceira, 3, 0, 1, 2);
    if (QLayout* layout = pagina->layout())
        layout->addWidget(GroupBox6);
    else
        (new QVBoxLayout(pagina))->addWidget(GroupBox6);
}

void TNota_Entrada_BO::LigaNota()
{
    if (!Editor.MainTable)
        throw std::logic_error("TNota_Entrada_BO: o editor não tem nota");
    if (Q_BO.GetDatabase() != Editor.MainTable->GetDatabase()) {
        Q_BO.Close();
        Q_BO.SetDatabase(Editor.MainTable->GetDatabase());
    }
    if (DS_Nota.DataSet() != Editor.MainTable)
        DS_Nota.SetDataSet(Editor.MainTable);
}

double TNota_Entrada_BO::Sequencial() const
{
    return Editor.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
}

void TNota_Entrada_BO::ReabreBO()
{
    LigaNota();
    Q_BO.Close();
    Q_BO.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(Sequencial());
    Q_BO.Open();
}

void TNota_Entrada_BO::ReabreItens()
{
    db::Query& itens = Editor.Q_Item_Entrada;
    if (!itens.GetDatabase())
        return;
    Editor.vSelecao = true;
    try {
        itens.Close();
        if (itens.Params.FindParam(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")))
            itens.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(Sequencial());
        itens.Open();
    } catch (...) {
        Editor.vSelecao = false;
        throw;
    }
    Editor.vSelecao = false;
}

double TNota_Entrada_BO::TotalBO(double BO)
{
    db::Query q(Editor.MainTable->GetDatabase());
    q.SQL.SetText(SqlTotalBO);
    q.ParamByName(QStringLiteral("BO")).SetAsFloat(BO);
    q.Open();
    return q.Eof() ? 0 : rtl::RoundTiesToEven(q.FieldByName(QStringLiteral("TOTAL")).AsFloat(), 2);
}

void TNota_Entrada_BO::PreencherDados(double BO, bool Adiciona)
{
    db::Query& nota = *Editor.MainTable;
    if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert)
        nota.Edit();
    const double total = TotalBO(BO);
    db::Field& produtos = nota.FieldByName(QStringLiteral("TOTAL_PRODUTOS"));
    db::Field& valorTotal = nota.FieldByName(QStringLiteral("VALOR_TOTAL"));
    const bool primeiro = Adiciona && (!Q_BO.Active() || Q_BO.IsEmpty());
    if (primeiro) {
        const rtl::Variant cliente =
            ValorSQL(*nota.GetDatabase(),
                     QStringLiteral("SELECT CODIGO_CLIENTE FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV "
                                    "WHERE ID_BOLETIM_OCORRENCIA_DEV = :B"),
                     {{QStringLiteral("B"), BO}});
        nota.FieldByName(QStringLiteral("CODIGO_CLIENTE")).SetValue(cliente);
        if (ClienteExit)
            ClienteExit();
        db::Field& emissao = nota.FieldByName(QStringLiteral("DATA_EMISSAO"));
        if (emissao.IsNull())
            emissao.SetAsDateTime(std::floor(DataHoraServidor()));
        produtos.SetAsFloat(total);
    } else {
        const double atual = produtos.IsNull() ? 0 : produtos.AsFloat();
        produtos.SetAsFloat(rtl::RoundTiesToEven(Adiciona ? atual + total : atual - total, 2));
    }
    valorTotal.SetAsFloat(produtos.AsFloat());
}

void TNota_Entrada_BO::GravaComVinculo(double BO, bool Vincula)
{
    db::Query& nota = *Editor.MainTable;
    db::Database& banco = *nota.GetDatabase();
    const rtl::Variant sequencial = nota.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    const bool atualizaBoletim = Editor.v_atualiza_boletim;
    const auto vincula = [&banco, BO, Vincula, sequencial, atualizaBoletim] {
        db::Params p;
        p.CreateParam(QStringLiteral("NOTA")).SetValue(Vincula ? sequencial : rtl::Variant());
        p.CreateParam(QStringLiteral("ATUALIZA")).SetAsInteger(atualizaBoletim ? 1 : 0);
        p.CreateParam(QStringLiteral("EMITIDA")).SetAsInteger(Vincula ? 1 : 0);
        p.CreateParam(QStringLiteral("BO")).SetAsFloat(BO);
        banco.Execute(
            QStringLiteral("UPDATE KORDA_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = :NOTA,\n"
                           "       NOTA_ENTRADA = DECODE(:ATUALIZA, 1, :EMITIDA, NOTA_ENTRADA)\n"
                           " WHERE ID_BOLETIM_OCORRENCIA_DEV = :BO AND NVL(OPERACAO, ' ') <> 'R'"),
            p);
    };
    auto anterior = Editor.OnCommit;
    Editor.OnCommit = [vincula, anterior](bool exclusao) {
        vincula();
        if (anterior)
            anterior(exclusao);
    };
    try {
        Editor.Grava();
    } catch (...) {
        Editor.OnCommit = anterior;
        throw;
    }
    Editor.OnCommit = anterior;
    nota.Edit();
}

void TNota_Entrada_BO::SpeedButton8Click()
{
    LigaNota();
    db::Query& nota = *Editor.MainTable;
    const QString empresa = Inteiro(nota.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    const QString cliente = Inteiro(nota.FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value());
    // The lookup takes a finished statement: only the invoice's numeric keys go into it.
    const QString sql =
        QStringLiteral(
            "SELECT B.ID_BOLETIM_OCORRENCIA_DEV \"Número\", B.DATA \"Data\", B.SEQUENCIAL_PEDIDO "
            "\"Pedido\",\n"
            "       DECODE(B.GERA_RECEPCAO_FISICA, 1, 'Sim', 'Não') \"Efetuar Devolução Física\",\n"
            "       C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Cliente\"\n"
            "  FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
            "  JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE\n"
            " WHERE NVL(B.NOTA_ENTRADA, 0) = 0 AND NVL(B.OPERACAO, ' ') <> 'R'\n"
            "   AND B.CODIGO_EMPRESA = %1\n"
            "   AND (B.CODIGO_CLIENTE = %2 OR C.CGC_MATRIZ =\n"
            "        (SELECT CN.CGC FROM KORDA_FIN.CLIENTE CN WHERE CN.CODIGO_CLIENTE = %2))")
            .arg(empresa, cliente);
    std::unique_ptr<TF_PesquisaGlobal5> propria;
    TF_PesquisaGlobal5* pesquisa = F_PesquisaGlobal5;
    if (!pesquisa) {
        propria = std::make_unique<TF_PesquisaGlobal5>();
        pesquisa = propria.get();
    }
    const rtl::Variant escolhido = pesquisa->Open(sql, 1, 1, 1, pgWordSearch, QString());
    if (!escolhido.isNull()) {
        const double bo = escolhido.toFloat();
        const bool temItens = ExisteSQL(
            *nota.GetDatabase(),
            QStringLiteral("SELECT 1 FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
                           "  JOIN KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I\n"
                           "    ON I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
                           " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :B AND NVL(B.OPERACAO, ' ') <> 'R'"),
            {{QStringLiteral("B"), bo}});
        if (!temItens) {
            ui::MessageDlg(
                QStringLiteral(
                    "Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. "),
                ui::mtWarning, ui::mbOK);
            rtl::Abort();
        }
        if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert)
            nota.Edit();
        const rtl::Variant produtos = nota.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).Value();
        const rtl::Variant total = nota.FieldByName(QStringLiteral("VALOR_TOTAL")).Value();
        try {
            PreencherDados(bo, true);
            GravaComVinculo(bo, true);
            ReabreBO();
        } catch (const std::exception& e) {
            if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert)
                nota.Edit();
            nota.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).SetValue(produtos);
            nota.FieldByName(QStringLiteral("VALOR_TOTAL")).SetValue(total);
            ui::MessageDlg(QStringLiteral("Problemas ao adicionar o B.O.! ") + QString::fromUtf8(e.what()),
                           ui::mtError, ui::mbOK);
        }
    }
    if (AtualizaTotais)
        AtualizaTotais();
    ReabreItens();
    AplicaRegraCartao(true);
}

void TNota_Entrada_BO::SpeedButton9Click()
{
    if (!SpeedButton9 || !SpeedButton9->isEnabled())
        return;
    LigaNota();
    db::Query& nota = *Editor.MainTable;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir o registro selecionado?"), ui::mtConfirmation,
                       ui::mbYesNo) == ui::mrYes) {
        if (!Q_BO.Active() || Q_BO.IsEmpty())
            return;
        const double bo = Q_BO.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).AsFloat();
        if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert)
            nota.Edit();
        const rtl::Variant produtos = nota.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).Value();
        const rtl::Variant total = nota.FieldByName(QStringLiteral("VALOR_TOTAL")).Value();
        try {
            PreencherDados(bo, false);
            GravaComVinculo(bo, false);
        } catch (const std::exception& e) {
            // The save rolled the unlink back with it: the report stays linked and the totals include it.
            if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert)
                nota.Edit();
            nota.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).SetValue(produtos);
            nota.FieldByName(QStringLiteral("VALOR_TOTAL")).SetValue(total);
            ui::MessageDlg(QStringLiteral("Problemas ao excluir o B.O.! ") + QString::fromUtf8(e.what()),
                           ui::mtError, ui::mbOK);
        }
    }
    ReabreBO();
    AplicaRegraCartao(false);
}

bool TNota_Entrada_BO::NotaTemBOCartao(double sequencial)
{
    return ExisteSQL(
        *Editor.MainTable->GetDatabase(),
        QStringLiteral(
            "SELECT 1 FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
            "  JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
            "  JOIN KORDA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
            " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :S AND E.TIPO = 'CT'"),
        {{QStringLiteral("S"), sequencial}});
}

// Adding enables the choice (Editavel) and a card-paid report forces
// "Reembolso"; removing makes it editable again unless a card-paid one remains.
void TNota_Entrada_BO::AplicaRegraCartao(bool)
{
    if (!GRB_RegraFinanceira || !ui::isShown(GRB_RegraFinanceira))
        return;
    GRB_RegraFinanceira->setEnabled(true);
    ui::setReadOnly(GRB_RegraFinanceira, false);
    if (!NotaTemBOCartao(Sequencial()))
        return;
    db::Query& nota = *Editor.MainTable;
    if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert)
        nota.Edit();
    nota.FieldByName(QStringLiteral("REGRA_FINANCEIRA_DEVOLUCAO")).SetAsString(QStringLiteral("R"));
    GRB_RegraFinanceira->setItemIndex(0);
    GRB_RegraFinanceira->setEnabled(false);
}

void TNota_Entrada_BO::VerificaRegraFinanceiraBO()
{
    LigaNota();
    if (!Q_BO.Active() || Q_BO.IsEmpty() || !GRB_RegraFinanceira || !ui::isShown(GRB_RegraFinanceira) ||
        GRB_RegraFinanceira->ItemIndex() >= 0)
        return;
    if (NotaGeradaPorXML)
        Editor.encontrouDivergencia = true;
    ui::MessageDlg(QStringLiteral("Atenção! Para continuar escolha a Regra Financeira na aba Dados!"),
                   ui::mtWarning, ui::mbOK);
    rtl::Abort();
}

void TNota_Entrada_BO::MostraNota()
{
    ReabreBO();
    const bool editando = Editor.MainTable && (Editor.MainTable->State() == db::DataSetState::Edit ||
                                               Editor.MainTable->State() == db::DataSetState::Insert);
    const bool habilita = editando && Editor.solicita_boletim_ocorrencia == 1;
    for (QObject* c : {static_cast<QObject*>(SpeedButton8), static_cast<QObject*>(SpeedButton9),
                       static_cast<QObject*>(Adiciona1), static_cast<QObject*>(Exclui1)}) {
        if (auto* w = qobject_cast<QWidget*>(c))
            w->setEnabled(habilita);
        else if (auto* a = qobject_cast<QAction*>(c))
            a->setEnabled(habilita);
    }
}

void TNota_Entrada_BO::HabilitaRegraFinanceira()
{
    if (!GRB_RegraFinanceira || !ui::isShown(GRB_RegraFinanceira))
        return;
    LigaNota();
    GRB_RegraFinanceira->setEnabled(!NotaTemBOCartao(Sequencial()));
}

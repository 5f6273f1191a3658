// The title editor's show, close and "new": which queries are opened, which
// pages are shown and which controls are editable in which state.
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Auxiliares.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScreenFit.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

namespace {

void Habilita(std::initializer_list<QWidget*> controles, bool habilita)
{
    for (QWidget* w : controles)
        if (w)
            w->setEnabled(habilita);
}

void Colore(std::initializer_list<QWidget*> controles)
{
    for (QWidget* w : controles)
        ui::setControlColor(w, w->isEnabled() ? ui::clWindow : ui::clBtnFace);
}

} // namespace

void TF_Titulo_Pagar_Detalhe::HabilitaCabecalho(bool Habilita, std::initializer_list<QWidget*> Controles)
{
    ::Habilita(Controles, Habilita);
}

void TF_Titulo_Pagar_Detalhe::HabilitaBotoesCusto(bool Habilita)
{
    ::Habilita({b_adiciona, b_modifica, b_exclui}, Habilita);
}

void TF_Titulo_Pagar_Detalhe::FormShow(QObject* Sender)
{
    const QString origem = Campo("ORIGEM").AsString();
    pgcObservacao->setActivePage(u"tbsObservacao"_s);
    Q_Total.Close();
    Q_Total.ParamByName(u"CHAVE"_s).SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_Total.Open();
    const bool adiantamento = origem == u"A";
    p_Total->setVisible(adiantamento);
    gbTipoBaixa->setVisible(adiantamento);
    PageControl1->setCaption(u"TabSheet6"_s, adiantamento ? u"Compensação"_s : u"Nota Entrada"_s);
    Label6->setText(BuscaConfiguracao(u"CALCULO_FATURAMENTO"_s).toString() == u"METODO_C" ? u"Movimento"_s
                                                                                          : u"Emissão"_s);
    FirstTabField = RG_Origem->isEnabled()  ? static_cast<QWidget*>(RG_Origem)
                    : DBEdit13->isEnabled() ? static_cast<QWidget*>(DBEdit13)
                    : DBEdit20->isEnabled() ? static_cast<QWidget*>(DBEdit20)
                                            : static_cast<QWidget*>(DBEdit15);
    // Focused first; a later step may move the focus on.
    TF_DetailGrid2::FormShow(Sender);
    ui::fitToScreen(this);
    plano_contas_unificado = BuscaConfiguracao(u"plano_contas_unificado"_s).toInt();
    MainTable = &m_lista.Q_TituloPagar;
    PageControl1->setActivePage(u"TabSheet1"_s);
    const QString formato = Campo("VALOR").DisplayFormat;
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO",
                          "DESCONTO", "DESCONTO_DIARIO"})
        Campo(c).DisplayFormat = formato;
    AjustaCaptionsMoeda();
    AjustaCotacaoDia(false);
    ReabreConsultas();
    if (Editando() && origem.isEmpty())
        Campo("ORIGEM").SetAsString(u"M"_s);
    const auto cheque = Consulta(u"SELECT pedido_cheque FROM KORDA_FIN.TITULO_PAGAR\n"
                                 u" WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"_s,
                                 {{"SEQUENCIAL_TITULO_PAGAR", Campo("SEQUENCIAL_TITULO_PAGAR").Value()}});
    if (!cheque->IsEmpty() && cheque->Fields(0).AsFloat() == 1)
        ui::MessageDlg(u"ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"_s,
                       ui::mtInformation, ui::mbOK);
    if (m_lista.Q_TituloPagar.State() == db::DataSetState::Insert)
        ExibeInclusao();
    else
        ExibeAprovacao();
    gerou_parcela = 0;
    ExibeAcordoNota();
    AtivaDesativaControle();
    ExibeMetodoC();
    if (DBEdit4->isEnabled()) {
        const bool pago = Q_Baixa.Active() && !Q_Baixa.IsEmpty();
        Habilita({DBEdit4, b_indice}, !pago);
        ui::setControlColor(DBEdit4, pago ? ui::clBtnFace : ui::clWindow);
    }
    if (m_lista.Q_TituloPagar.State() == db::DataSetState::Insert) {
        DBEdit20->setEnabled(true);
        DBEdit20->setReadOnly(false);
        b_Empresa->setEnabled(true);
    }
    VerificaLocalCobranca();
    ExibePlanoContas();
    ExibeOrigens();
    VerificaFechamentoCambio();
    HabilitaOrigem(u'A', false);
    if (Campo("ORIGEM").AsString() == u"A")
        Habilita({RG_Origem, DBEdit2, b_Fornecedor, b_parcela}, false);
    desabilita_origem_avulso();
    ExibeTravado();
    habilita_origem_previsao();
    ExibeConversao();
    ExibeTitulosAdiantamento();
    if (Campo("ORIGEM").AsString() == u"T") {
        MostraBotao(B_Novo, false);
        B_Novo->setEnabled(false);
        Novo1->setVisible(false);
        Novo1->setEnabled(false);
        Novo1->setShortcut(QKeySequence());
    }
    if (Campo("ORIGEM").AsString() == u"M")
        Habilita({DBEdit20, b_Empresa, DBEdit2, b_Fornecedor}, false);
    CoresCabecalho();
    AjustaDataEmissao();
    Reabre(Q_HistoricoCancelamento, "sequencial_titulo", Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    VerificaTitulosCompensados();
    oldOrigem = RG_Origem->ItemIndex();
}

void TF_Titulo_Pagar_Detalhe::ReabreConsultas()
{
    const rtl::Variant chave = Campo("SEQUENCIAL_TITULO_PAGAR").Value();
    Q_Baixa.Close();
    Q_Baixa.SQL.SetText(sql_baixa);
    Q_Baixa.ParamByName(u"sequencial"_s).SetValue(chave);
    Q_Baixa.ParamByName(u"HOJE"_s).SetAsDateTime(std::floor(DataHoraServidor()));
    Q_Baixa.Open();
    b_imprimir->setEnabled(!Q_Baixa.IsEmpty());
    ReabreResumo();
    for (db::Query* q : {&Q_Custo_Titulo_Pagar, &Q_NotaEntrada})
        Reabre(*q, "SEQUENCIAL_TITULO_PAGAR", chave);
    ReabreConsultasPaginas();
    ReabreHistoricos();
}

void TF_Titulo_Pagar_Detalhe::ExibeInclusao()
{
    Habilita({DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice,
              DBEdit7, DBEdit2, b_Fornecedor},
             true);
    const QString origem = Campo("ORIGEM").AsString();
    const bool comNota = origem == u"M" || origem == u"T" || origem == u"A";
    Label32->setVisible(comNota);
    PageControl1->setTabVisible(u"TabSheet6"_s, comNota);
}

void TF_Titulo_Pagar_Detalhe::ExibeAprovacao()
{
    if (BuscaConfiguracao(u"APROVACAO_PAGAMENTO"_s).toFloat() != 1)
        return;
    const QString situacao = Campo("SITUACAO_APROVACAO").AsString();
    const QString origem = Campo("ORIGEM").AsString();
    if (situacao != u"A" && situacao != u"V") {
        ExibeInclusao();
        Habilita({AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4}, true);
        ui::setControlColor(DBComboBox1, ui::clWindow);
        RegraReplicacao();
        return;
    }
    if (origem != u"P") {
        Habilita({DBEdit13, B_Local, DBEdit15, B_Especie, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit4,
                  b_indice, DBEdit7, DBEdit2, b_Fornecedor, AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4},
                 false);
        ui::setControlColor(DBComboBox1, ui::clMenu);
        DBEdit1->setEnabled(true);
        PageControl1->setTabVisible(u"TabSheet6"_s, true);
        edmObservacao->setReadOnly(false);
        edmObservacaoPagEletronico->setReadOnly(false);
    } else {
        Habilita({DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7}, true);
        PageControl1->setTabVisible(u"TabSheet6"_s, false);
    }
    RegraReplicacao();
    const auto f = Consulta(u"SELECT ALTERAR_DISTRIBUICAO FROM KORDA_RH.FUNCIONARIO WHERE USERNAME = USER"_s);
    altera_distribuicao = !f->IsEmpty() && f->Fields(0).AsFloat() != 0;
    HabilitaBotoesCusto(altera_distribuicao);
}

void TF_Titulo_Pagar_Detalhe::ExibeAcordoNota()
{
    if (!F_Nota_Entrada_Detalhe_Novo || !F_Nota_Entrada_Detalhe_Novo->Titulos)
        return;
    const TNota_Entrada_Titulos& titulos = *F_Nota_Entrada_Detalhe_Novo->Titulos;
    const QString flag = titulos.flag;
    // Without a due date suggested by the invoice's orders the user types
    // the title's own.
    if (flag == u"Adiciona" && titulos.InsereDataVencimentoTitulo.isEmpty()) {
        Campo("DATA_VENCIMENTO_ORIGINAL").Clear();
        Campo("DATA_VENCIMENTO").Clear();
    }
    if (flag != u"Adiciona" && flag != u"AdicionaImpostoRetido")
        return;
    DBEdit13Exit(DBEdit13);
    DBEdit20Exit(DBEdit20);
    Foca(DBDateEdit2);
}

void TF_Titulo_Pagar_Detalhe::ExibeMetodoC()
{
    if (BuscaConfiguracao(u"CALCULO_FATURAMENTO"_s).toString() != u"METODO_C")
        return;
    const auto t =
        Consulta(u"select numero_recno_dataflex, situacao_aprovacao,\n"
                 u"       (trunc(:data_vencimento_original) - trunc(sysdate)) dias\n"
                 u"  from KORDA_FIN.TITULO_PAGAR where sequencial_titulo_pagar = :sequencial_titulo_pagar"_s,
                 {{"data_vencimento_original", Campo("DATA_VENCIMENTO_ORIGINAL").Value()},
                  {"sequencial_titulo_pagar", Campo("SEQUENCIAL_TITULO_PAGAR").Value()}});
    // Titles brought from the former system keep their collecting company
    // and supplier open to correction.
    const bool importado = !t->IsEmpty() && !t->Fields(0).IsNull();
    if (importado) {
        Habilita({DBEdit13, B_Local, DBEdit2, b_Fornecedor}, true);
        ui::setControlColor(DBEdit2, ui::clWindow);
    }
    if (!Editando() || importado)
        return;
    if (m_lista.Q_TituloPagar.State() != db::DataSetState::Edit)
        return;
    const bool pendente = !t->IsEmpty() && t->Fields(1).AsString() == u"N";
    const bool prazo = !t->IsEmpty() && t->Fields(2).AsFloat() > 1;
    Habilita({DBEdit13, B_Local}, prazo || m_lista.titulo || pendente);
}

void TF_Titulo_Pagar_Detalhe::ExibePlanoContas()
{
    const bool unificado = plano_contas_unificado == 1;
    Panel12->setVisible(unificado);
    if (DBGrid2->ColumnCount() > 2) {
        DBGrid2->Columns(2).Caption = unificado ? u"Conta Contábil"_s : u"Empenho"_s;
        DBGrid2->applyColumns();
    }
}

void TF_Titulo_Pagar_Detalhe::ExibeOrigens()
{
    if (m_lista.Q_TituloPagar.FieldByName(u"ORIGEM"_s).AsString() == u"O")
        RG_Origem->setEnabled(false);
    else
        HabilitaOrigem(u'O', false);
    if (Editando())
        HabilitaOrigem(u'L', false);
    if (Campo("ORIGEM").AsString() != u"L")
        return;
    Habilita({DBEdit1,       DBEdit2,       DBEdit13,    DBEdit15,          DBEdit18,     DBEdit20,
              DBEdit4,       DBEdit7,       dbMultaPerc, dbMoraPerc,        DBEdit12,     DBEdit8,
              DBEdit9,       DBEdit14,      DBEdit11,    DBEdit16,          DBEdit10,     dbEdtTaxaBoleto,
              dbdtDocumento, B_Local,       b_Empresa,   B_Especie,         b_Fornecedor, B_Contrato,
              b_Matricula,   b_indice,      b_Banco,     DBDateEdit1,       DBDateEdit2,  DBDateEdit3,
              DBDateEdit4,   edmObservacao, DBComboBox1, AdrockDBCalcEdit4, RG_Origem},
             false);
    edmObservacaoPagEletronico->setEnabled(true);
    edmObservacaoPagEletronico->setReadOnly(false);
}

void TF_Titulo_Pagar_Detalhe::ExibeTravado()
{
    if (!v_nota_entrada_fechado && Campo("SEQUENCIAL_TRIBUTACAO_ENTRADA").IsNull())
        return;
    HabilitaControles(Panel1, false);
    HabilitaControles(PageControl1, false);
    Habilita({b_modifica, Modalidades->SpeedButton2}, true);
    Habilita({b_adiciona, b_parcela, Modalidades->SpeedButton3, b_exclui}, false);
    if (v_nota_entrada_fechado) {
        Habilita({AdrockDBCalcEdit4, DBComboBox1}, false);
        return;
    }
    edmObservacao->setReadOnly(false);
    edmObservacaoPagEletronico->setReadOnly(false);
    Modalidades->SpeedButton3->setEnabled(true);
    TabSheet5->setEnabled(true);
    HabilitaOcorrencias(true);
}

void TF_Titulo_Pagar_Detalhe::CoresCabecalho()
{
    Colore({DBEdit20, DBEdit15, DBEdit1, DBEdit7, DBEdit2, DBEdit4, DBDateEdit1, DBDateEdit2, DBDateEdit3});
}

void TF_Titulo_Pagar_Detalhe::AjustaDataEmissao()
{
    const bool habilita = m_lista.habilitarDataEmissao(m_lista.Q_TituloPagar);
    DBDateEdit1->setEnabled(habilita);
    ui::setControlColor(DBDateEdit1, habilita ? ui::clWindow : ui::clBtnFace);
}

void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle()
{
    QList<QWidget*> taxas{DBEdit4,  dbMultaPerc, dbMoraPerc, DBEdit12,        DBEdit8,  DBEdit9,
                          DBEdit16, DBEdit10,    DBEdit11,   dbEdtTaxaBoleto, b_indice, b_Banco};
    if (AtivaOuDesativa) {
        RegraReplicacao();
        Habilita({DBEdit13, B_Local, b_parcela, DBEdit14, DBEdit1, b_Matricula}, true);
        HabilitaBotoesCusto(true);
        for (QAction* a : {Adiciona1, Modifica1, Exclui1})
            a->setEnabled(true);
        for (QWidget* w : taxas)
            w->setEnabled(true);
        HabilitaOcorrencias(true);
        HabilitaAnexos(true);
        edmObservacao->setReadOnly(false);
        edmObservacaoPagEletronico->setReadOnly(false);
        return;
    }
    Habilita({DBEdit13, B_Local}, false);
    b_parcela->setEnabled(true);
    if (!altera_distribuicao)
        HabilitaBotoesCusto(false);
    for (QAction* a : {Novo1, Adiciona1, Modifica1, Exclui1})
        a->setEnabled(false);
    B_Novo->setEnabled(false);
    for (QWidget* w : taxas)
        w->setEnabled(false);
    Habilita({DBEdit14}, false);
    RegraReplicacao();
    Habilita({DBEdit15, B_Especie, DBEdit2, b_Fornecedor, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit7,
              AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4, DBEdit1, b_Matricula},
             false);
    ui::setControlColor(DBComboBox1, ui::clMenu);
    edmObservacao->setReadOnly(true);
    edmObservacaoPagEletronico->setReadOnly(true);
}

void TF_Titulo_Pagar_Detalhe::PageControl1Change(QObject*)
{
    const QString pagina = PageControl1->activePageName();
    if (pagina == u"TabSheet4")
        Modalidades->Abre();
    if (pagina == u"TabSheet2")
        GeraCustoTituloPagar();
    desabilita_origem_avulso();
    if (pagina == u"TabSheet3") {
        AjustaPaineisMoeda(Campo("CODIGO_INDICE").AsString() !=
                           BuscaConfiguracao(u"MOEDA_NACIONAL"_s).toString());
        // A title shown read-only keeps its stored quotation.
        if (Campo("VALOR_ABERTO").AsFloat() == 0 && Editando())
            Campo("COTACAO_HOJE").SetAsFloat(0);
    }
    if (pagina == u"tabAnexos")
        tabAnexosShow();
    if (pagina == u"tbFavorecido")
        AjustaDocumentoFavorecido(Campo("TIPO_PESSOA_FAVORECIDO_CCE").AsString());
}

void TF_Titulo_Pagar_Detalhe::B_NovoClick(QObject* Sender)
{
    GeraCustoTituloPagar();
    Verifica_Rateio();
    if (!Editando())
        m_lista.Q_TituloPagar.Edit();
    TF_DetailGrid2::B_NovoClick(Sender);
    b_parcela->setEnabled(true);
    if (B_Novo->isEnabled())
        Foca(RG_Origem);
    DBEdit20->setEnabled(true);
    DBEdit20->setReadOnly(false);
    ui::setControlColor(DBEdit20, ui::clWindow);
    Habilita({b_Empresa, AdrockDBCalcEdit4, DBDateEdit4, edmObservacao, edmObservacaoPagEletronico}, true);
}

bool TF_Titulo_Pagar_Detalhe::PrazoMinimoAtendido()
{
    const auto p = Consulta(u"select dias_minimo_vencimento,\n"
                            u"       (trunc(:data_vencimento) - trunc(:data_emissao)) dias\n"
                            u"  from KORDA_FIN.PARAMETROS where codigo_empresa = :codigo_empresa"_s,
                            {{"data_vencimento", Campo("DATA_VENCIMENTO").Value()},
                             {"data_emissao", Campo("DATA_EMISSAO").Value()},
                             {"codigo_empresa", Campo("CODIGO_EMPRESA_LOCAL").Value()}});
    double minimo = p->IsEmpty() ? 0 : p->Fields(0).AsFloat();
    const double dias = p->IsEmpty() ? 0 : p->Fields(1).AsFloat();
    const auto e = Consulta(u"select nvl(min(e.dias_minimo_vencimento),-1)\n"
                            u"  from KORDA_FIN.CUSTO_TITULO_PAGAR c, KORDA_FIN.PARAMETROS_EMPENHO e,\n"
                            u"       KORDA_FIN.PARAMETROS p, KORDA_FIN.TITULO_PAGAR t\n"
                            u" where c.sequencial_titulo_pagar = :sequencial_titulo_pagar\n"
                            u"   and t.sequencial_titulo_pagar = c.sequencial_titulo_pagar\n"
                            u"   and p.codigo_empresa = t.codigo_empresa\n"
                            u"   and p.id_parametro = e.id_parametro\n"
                            u"   and c.codigo_empenho = e.codigo_empenho"_s,
                            {{"sequencial_titulo_pagar", Campo("SEQUENCIAL_TITULO_PAGAR").Value()}});
    if (!e->IsEmpty() && e->Fields(0).AsFloat() >= 0)
        minimo = e->Fields(0).AsFloat();
    if (minimo <= 0 || dias >= minimo)
        return true;
    const auto conversao = Consulta(u"select 1 from KORDA_FIN.ITEM_CONVERSAO_PAGAR\n"
                                    u" where sequencial_titulo_destino = :sequencial_titulo_pagar"_s,
                                    {{"sequencial_titulo_pagar", Campo("SEQUENCIAL_TITULO_PAGAR").Value()}});
    if (!conversao->IsEmpty())
        return true;
    ui::MessageDlg(u"O prazo de vencimento deve ser maior que "_s + QString::number(minimo) + u" dias!"_s,
                   ui::mtInformation, ui::mbOK);
    PageControl1->setActivePage(u"TabSheet1"_s);
    Foca(DBDateEdit2);
    return false;
}

void TF_Titulo_Pagar_Detalhe::FormClose(QObject*, ui::CloseAction& Action)
{
    if (DadosAlterados()) {
        switch (ui::MessageDlg(u"Dados alterados. Deseja gravar o registro?"_s, ui::mtConfirmation,
                               ui::mbYesNoCancel)) {
        case ui::mrYes:
            // The due period is checked on the title about to be stored.
            if (AtivaOuDesativa && !PrazoMinimoAtendido()) {
                Action = ui::CloseAction::caNone;
                return;
            }
            try {
                Grava();
            } catch (...) {
                Action = ui::CloseAction::caNone;
                throw;
            }
            break;
        case ui::mrNo:
            Cancela();
            nao_gravou = true;
            break;
        default:
            Action = ui::CloseAction::caNone;
            return;
        }
    }
    if (AtivaOuDesativa && gerou_parcela == 1) {
        m_lista.Q_TituloPagar.Close();
        m_lista.Q_TituloPagar.ParamByName(u"CHAVE"_s).SetAsFloat(0);
        m_lista.Combo_Empresa->setKeyValue(rtl::Variant(0));
        m_lista.CheckBox1->setChecked(true);
        m_lista.CheckBox2->setChecked(false);
        m_lista.CheckBox3->setChecked(false);
        m_lista.B_PesquisaClick(m_lista.B_Pesquisa);
    }
    LbNacional->setText(u"Liquidado"_s);
    LbEstrangeira1->setText(u"Liquidado"_s);
    LbEstrangeira2->setText(u"Liquidado"_s);
    lbMoedaNacional->setText(u"Moeda Nacional"_s);
    ReativaCabecalho();
    desvincula_notas = false;
    if (Editando())
        m_lista.Q_TituloPagar.Cancel();
}

void TF_Titulo_Pagar_Detalhe::Grava()
{
    m_custoAposGravar = false;
    try {
        TF_DetailGrid2::Grava();
    } catch (...) {
        m_custoAposGravar = false;
        throw;
    }
    desvincula_notas = false;
    if (std::exchange(m_custoAposGravar, false))
        ExecutaGeraCusto();
}

void TF_Titulo_Pagar_Detalhe::ReativaCabecalho()
{
    Habilita({DBEdit1,     DBEdit2,           DBEdit13,      DBEdit15,
              DBEdit18,    DBEdit20,          DBEdit4,       DBEdit7,
              dbMultaPerc, dbMoraPerc,        DBEdit12,      DBEdit8,
              DBEdit9,     DBEdit14,          DBEdit11,      DBEdit16,
              DBEdit10,    dbEdtTaxaBoleto,   dbdtDocumento, B_Local,
              b_Empresa,   B_Especie,         b_Fornecedor,  B_Contrato,
              b_Matricula, b_indice,          b_Banco,       DBDateEdit2,
              DBDateEdit3, DBDateEdit4,       edmObservacao, edmObservacaoPagEletronico,
              DBComboBox1, AdrockDBCalcEdit4, RG_Origem},
             true);
}

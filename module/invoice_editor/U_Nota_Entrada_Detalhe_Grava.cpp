// The invoice editor's save sequence, its commit hook, "new" and the close.
#include "module/invoice_editor/U_Nota_Entrada_Categoria.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos.h"
#include "module/invoice_editor/U_Nota_Entrada_Fechamento.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "module/invoice_editor/U_Nota_Entrada_Referencias.h"
#include "module/invoice_editor/U_Nota_Entrada_Transporte.h"

#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/integration/Webhooks_API_Reclassificacao.h"
#include "module/invoice_editor/U_Nota_Entrada_Anexos.h"
#include "module/invoice_editor/U_Nota_Entrada_Auxiliares.h"
#include "module/invoice_editor/U_Nota_Entrada_Divergencia.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include <memory>
#include <stdexcept>

namespace {

// Key list of the supplier choice by CNPJ.
constexpr int kChaveCNPJ = 4517;

} // namespace

void TF_Nota_Entrada_Detalhe_Novo::B_GravaClick(QObject* Sender)
{
    // A cancelled or denied invoice keeps its state: the divergence check,
    // which would close an invoice without open divergences, does not run.
    const QString antes = Situacao();
    const Gravacao gravacao(*this);
    if (antes != u"C" && antes != u"R" && Divergencia)
        Divergencia->Verifica_Divergencia();

    if (!fechadaCanceladaNegada(Situacao())) {
        if (SolicitanteFaltando()) {
            PageControl1->setCurrentIndex(0);
            if (Partes)
                nota_entrada::Foca(Partes->DBEdit11);
            ui::MessageDlg(QStringLiteral("Informe o solicitante da ordem de compra!"), ui::mtError,
                           ui::mbOK);
            rtl::Abort();
        }
        if (auto* fornecedor = Controle<QWidget>(u"DBEdit1"); fornecedor && fornecedor->isEnabled())
            FocaCampo(fornecedor);
        ExecutaFechamento();
        RegistraAlteracaoNumero();
    }

    TF_DetailGrid2::B_GravaClick(Sender);
}

bool TF_Nota_Entrada_Detalhe_Novo::SolicitanteFaltando() const
{
    auto* ordens = Controle<QWidget>(u"GroupBox1");
    auto* solicitante = Controle<QWidget>(u"panel_Solicitante");
    return ordens && solicitante && ui::isShown(ordens) && ui::isShown(solicitante) &&
           Q_Ordem_Compra_Entregue.Active() && Q_Ordem_Compra_Entregue.IsEmpty() &&
           Campo("CODIGO_FUNCIONARIO").IsNull();
}

// The closing procedure, when the divergences were not written off.
void TF_Nota_Entrada_Detalhe_Novo::ExecutaFechamento()
{
    if (!Campo("DATA_BAIXA_DIVERGENCIA").IsNull() || !b_conferir_nota->isEnabled())
        return;
    Fechamento->b_conferir_notaClick(b_conferir_nota);
}

void TF_Nota_Entrada_Detalhe_Novo::RegistraAlteracaoNumero()
{
    if (auxT != 1 || Campo("NOTA_ENTRADA").AsFloat() == numero_antigo)
        return;
    Usuario = ValorSQL(Banco(), QStringLiteral("select user from dual")).toString();
    const QString log = QStringLiteral("(Alteração) Numero Antigo da Nota: ") +
                        QString::number(numero_antigo, 'g', QLocale::FloatingPointShortest) +
                        QStringLiteral(" - ") + QStringLiteral("Numero Novo da Nota: ") +
                        Campo("NOTA_ENTRADA").AsString() + QStringLiteral(" - Usuário: ") + Usuario +
                        QStringLiteral(" - Data: ") + rtl::DateToStr(DataHoraServidor());
    RegistraLogAuditoria(log, QStringLiteral("update"), QStringLiteral("F_Nota_Entrada_Detalhe"));
}

void TF_Nota_Entrada_Detalhe_Novo::EnviaWebhookReclassificacao(bool tipo)
{
    if (!tipo && !OperacaoPostadaNaGravacao.isEmpty() && OperacaoPostadaNaGravacao == Tipo_Operacao) {
        EnviaWebHooks = QStringLiteral("N"); // already told during this save
        return;
    }
    if (tipo ||
        !RecursoIntegracaoAtivo(QStringLiteral("KolvarinWebhooks"), QStringLiteral("Reclassificacao")))
        return;
    if ((Tipo_Operacao != u"I" && Tipo_Operacao != u"D") || EnviaWebHooks != u"S")
        return;
    const double sequencial = Campo("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
    if (!PossuiItemEntradaComposto(sequencial))
        return;
    // Created for this post and freed in every case.
    auto cliente = std::make_unique<TReclassificacao>();
    try {
        const QString resultado =
            cliente->Post_Reclassificacao(QString::number(sequencial, 'g', QLocale::FloatingPointShortest),
                                          Tipo_Operacao, QStringLiteral("NF"), QStringLiteral("N"));
        if (resultado != u"OK")
            throw std::runtime_error(resultado.toStdString());
        EnviaWebHooks = QStringLiteral("N");
        OperacaoPostadaNaGravacao = Tipo_Operacao;
    } catch (const std::exception& e) {
        const QString mensagem =
            QStringLiteral("Erro ao comunicar com o WebHooks ") + QString::fromUtf8(e.what());
        throw std::runtime_error(mensagem.toStdString());
    }
}

bool TF_Nota_Entrada_Detalhe_Novo::PossuiItemEntradaComposto(double sequencial)
{
    return ExisteSQL(Banco(),
                     QStringLiteral("SELECT 1\n"
                                    "  FROM KORDA_MAT.NOTA_ENTRADA NE\n"
                                    " INNER JOIN KORDA_MAT.ITEM_ENTRADA_COMPOSTO IEC\n"
                                    "    ON IEC.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
                                    " INNER JOIN KORDA_MAT.ITEM_ENTRADA IE\n"
                                    "    ON IE.SEQUENCIAL_ITEM_ENTRADA = IEC.SEQUENCIAL_ITEM_ENTRADA\n"
                                    " INNER JOIN KORDA_MAT.MATERIAL MI\n"
                                    "    ON MI.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
                                    " INNER JOIN KORDA_MAT.MATERIAL MC\n"
                                    "    ON MC.CODIGO_MATERIAL = IEC.CODIGO_MATERIAL\n"
                                    " INNER JOIN KORDA_MAT.CONTA_CORRENTE_ESTOQUE CCE\n"
                                    "    ON CCE.SEQUENCIAL_ESTOQUE = IEC.SEQUENCIAL_ESTOQUE\n"
                                    " INNER JOIN KORDA_FIS.TIPO_ITEM_EFD TIE\n"
                                    "    ON TIE.ID_TIPO_ITEM_EFD = MC.ID_TIPO_ITEM_EFD\n"
                                    " INNER JOIN KORDA_VEN.PRODUTO PI\n"
                                    "    ON PI.CODIGO_MATERIAL = MI.CODIGO_MATERIAL\n"
                                    " INNER JOIN KORDA_VEN.PRODUTO PC\n"
                                    "    ON PC.CODIGO_MATERIAL = MC.CODIGO_MATERIAL\n"
                                    " WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL"),
                     {{QStringLiteral("SEQUENCIAL"), rtl::Variant(sequencial)}});
}

TF_Nota_Entrada_Detalhe_Novo::Gravacao::Gravacao(TF_Nota_Entrada_Detalhe_Novo& Editor)
    : m_editor(Editor)
{
    if (m_editor.m_gravacoes++ == 0)
        m_editor.OperacaoPostadaNaGravacao.clear();
}

TF_Nota_Entrada_Detalhe_Novo::Gravacao::~Gravacao()
{
    if (--m_editor.m_gravacoes == 0)
        m_editor.OperacaoPostadaNaGravacao.clear();
}

void TF_Nota_Entrada_Detalhe_Novo::Grava()
{
    const Gravacao gravacao(*this);
    TF_DetailGrid2::Grava();
}

void TF_Nota_Entrada_Detalhe_Novo::B_NovoClick(QObject* Sender)
{
    const Gravacao gravacao(*this);
    if (!fechadaCanceladaNegada(Situacao())) {
        if (Partes)
            Partes->LiberaParceiroNovo();
        if (auto* natureza = Controle<QComboBox>(u"Edit1"))
            natureza->setCurrentText(QString());
        else if (auto* edit = Controle<QLineEdit>(u"Edit1"))
            edit->clear();
        ExecutaFechamento();
        if (Situacao() == u"D") {
            if (!Editando(*MainTable))
                MainTable->Edit();
            rtl::Abort();
        }
    }
    ativaDesativaTela(true);
    TF_DetailGrid2::B_NovoClick(Sender);
    if (Partes)
        Partes->LiberaEmpresa();
}

void TF_Nota_Entrada_Detalhe_Novo::FormClose(QObject* Sender, ui::CloseAction& Action)
{
    if (PageControl1->isTabVisible(QStringLiteral("TabInvoice")) && !valor_total_invoice.isNull() &&
        valor_total_invoice.toFloat() != Campo("VALOR_TOTAL").AsFloat() &&
        ui::MessageDlg(
            QStringLiteral("A soma das despesas por Invoices deverá ser igual ao Valor total da Nota! "
                           "Deseja continuar?"),
            ui::mtConfirmation, ui::mbYesNo) == ui::mrNo) {
        Action = ui::CloseAction::caNone;
        return;
    }
    if (!v_AprovacaoTituloPagar && Situacao() == u"D" &&
        ui::MessageDlg(
            QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"),
            ui::mtConfirmation, ui::mbYesNo) == ui::mrNo) {
        Action = ui::CloseAction::caNone;
        if (!Editando(*MainTable))
            MainTable->Edit();
        return;
    }
    TF_DetailGrid2::FormClose(Sender, Action);
    if (Action != ui::CloseAction::caNone) {
        Anexos->RemoveCopias();
        FechaConsultas();
        if (DocumentosRelacionados)
            DocumentosRelacionados->Fecha();
        if (Editando(*MainTable))
            MainTable->Cancel();
        MainTable->Close();
        MainTable->Open();
    }
    Categoria->ParaTimerSefaz();
}

void TF_Nota_Entrada_Detalhe_Novo::EscolheFornecedorPorCNPJ(const QString& cnpj, rtl::Variant& codigo,
                                                            rtl::Variant& uf, rtl::Variant& razao_social)
{
    codigo = uf = razao_social = rtl::Variant();
    // The lookup reruns the statement for its own searches, so the CNPJ
    // reaches it as a value in the key list, never as text of the SQL.
    LimpaClausulaIn(kChaveCNPJ);
    InsereClausulaIn(kChaveCNPJ, rtl::Variant(cnpj));
    std::unique_ptr<TF_PesquisaGlobal5> propria;
    TF_PesquisaGlobal5* pesquisa = F_PesquisaGlobal5;
    if (!pesquisa) {
        propria = std::make_unique<TF_PesquisaGlobal5>();
        pesquisa = propria.get();
    }
    const rtl::Variant escolhido = pesquisa->Open(
        QStringLiteral("SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\",\n"
                       "       F.ENDERECO \"Endereço\", F.UF \"UF\"\n"
                       "  FROM KORDA_MAT.FORNECEDOR F\n"
                       " WHERE F.CGC IN (SELECT C.CARACTER FROM KORDA.CLAUSULA_IN C WHERE C.CHAVE = %1)")
            .arg(kChaveCNPJ),
        1, 2, 3, pgWordSearch, QString());
    LimpaClausulaIn(kChaveCNPJ);
    if (escolhido.isNull())
        return;
    codigo = escolhido;
    const TParametrosSQL chave{{QStringLiteral("CODIGO"), escolhido}};
    razao_social = ValorSQL(
        Banco(),
        QStringLiteral("SELECT RAZAO_SOCIAL FROM KORDA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO"),
        chave);
    uf = ValorSQL(Banco(),
                  QStringLiteral("SELECT UF FROM KORDA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO"),
                  chave);
}

bool TF_Nota_Entrada_Detalhe_Novo::NotaFechada() const
{
    return b_conferir_nota->text() == u"&Reabrir Nota";
}

bool TF_Nota_Entrada_Detalhe_Novo::ChaveAcessoHabilitada() const
{
    auto* chave = Controle<QWidget>(u"DBEdit_ChaveAcessoNFe");
    return !chave || chave->isEnabled();
}

void TF_Nota_Entrada_Detalhe_Novo::HabilitaFornecedorOuCliente(int Devolucao)
{
    TEditorNotaEntrada::HabilitaFornecedorOuCliente(Devolucao);
    if (Partes)
        Partes->HabilitaFornecedorOuCliente(Devolucao);
}

void TF_Nota_Entrada_Detalhe_Novo::Foca(const QString& Nome)
{
    if (auto* sheet = PageControl1->page(Nome)) {
        if (sheet->isEnabled())
            PageControl1->setActivePage(sheet);
        return;
    }
    auto* controle = Controle<QWidget>(Nome);
    if (controle && controle->isEnabled() && ui::isShown(controle) && controle->focusPolicy() != Qt::NoFocus)
        FocaCampo(controle);
}

void TF_Nota_Entrada_Detalhe_Novo::TravaCategoria()
{
    Categoria->TravaCategoria();
}

void TF_Nota_Entrada_Detalhe_Novo::TravaEmpresa()
{
    if (Partes)
        Partes->TravaEmpresa();
}

void TF_Nota_Entrada_Detalhe_Novo::verifica_conta_contabil(double codigo_empenho)
{
    if (Referencias)
        Referencias->verifica_conta_contabil(codigo_empenho);
}

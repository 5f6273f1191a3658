#include "module/collection/boleto_form/U_EdocImpressaoBoleto.h"

#include "module/collection/U_MensagemNossoNumero.h"
#include "module/collection/U_Rel_DivergenciaHomologacao.h"
#include "module/collection/U_ValidacaoHomologacaoBoleto.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Apoio.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Campos.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Duplicata.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Fonte.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Instrucoes.h"
#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/WorkUnit.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Report.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>
#include <QToolButton>

#include <memory>

TF_eDocImpressaoBoleto* F_eDocImpressaoBoleto = nullptr;

namespace u_edocimpressaoboleto {

QString Texto(const db::Dataset& d, const char* nome)
{
    return d.FieldByName(QString::fromLatin1(nome)).AsString();
}

bool Nulo(const db::Dataset& d, const char* nome)
{
    return d.FieldByName(QString::fromLatin1(nome)).IsNull();
}

double Numero(const db::Dataset& d, const char* nome)
{
    const db::Field& f = d.FieldByName(QString::fromLatin1(nome));
    return f.IsNull() ? 0 : f.AsFloat();
}

[[noreturn]] void Recusa(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, ui::mbOK);
    rtl::Abort();
}

// The manager whose form is showing, the web-API one first; null when none.
std::shared_ptr<IImplementsEdoc> GerenciadorExibido()
{
    for (const std::weak_ptr<IImplementsEdoc>* referencia : {&F_eDoc, &F_eDoc_Nativo})
        if (std::shared_ptr<IImplementsEdoc> g = referencia->lock(); g && g->FormularioExibido())
            return g;
    return nullptr;
}

} // namespace u_edocimpressaoboleto

TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(QWidget* AOwner)
    : TFilter(AOwner)
    , TBoletosGravados(this)
    , Q_Impressao_Boleto_Laser(&BancoDadosRotinas())
    , Q_Impressao_Boleto_Avulsa_Laser(&BancoDadosRotinas())
    , Q_Parametros(&BancoDadosRotinas())
    , Q_ParametrosFinanceiro(&BancoDadosRotinas())
    , Q_DadosCedente(&BancoDadosRotinas())
    , Q_AgenciaBoleto(&BancoDadosRotinas())
    , Q_Duplicata(&BancoDadosRotinas())
{
    setObjectName(QStringLiteral("F_eDocImpressaoBoleto"));
    setWindowTitle(QStringLiteral("Detalhe Nota Faturada"));
    // A service form: its operations are called, its buttons never pressed.
    B_OK->setVisible(false);
    B_Cancela->setVisible(false);
    B_Impressao = AdicionaBotao(ToolBar1, QStringLiteral("B_Impressao"), QStringLiteral("&Impressão"),
                                QStringLiteral("Impressão"), 70, 26, nullptr);
    B_Impressao->setVisible(false);
    B_Sair = AdicionaBotao(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QStringLiteral("Sair"), 70, 26, nullptr);
    ui::connectGuarded(B_Sair, &QToolButton::clicked, this, [this](auto&&...) { close(); });

    Q_Impressao_Boleto_Laser.Name = QStringLiteral("Q_Impressao_Boleto_Laser");
    Q_Impressao_Boleto_Laser.SQL.SetText(SQLImpressaoBoletoLaser());
    Q_Impressao_Boleto_Avulsa_Laser.Name = QStringLiteral("Q_Impressao_Boleto_Avulsa_Laser");
    Q_Impressao_Boleto_Avulsa_Laser.SQL.SetText(SQLImpressaoBoletoAvulsaLaser());

    Q_Parametros.Name = QStringLiteral("Q_Parametros");
    Q_Parametros.SQL.Add(QStringLiteral(
        "SELECT /*PRG# 9070*/ valor_minimo_boleto, taxa_adicional, desconto_abatimento_boleto"));
    Q_Parametros.SQL.Add(
        QStringLiteral("  FROM KORDA_VEN.PARAMETROS WHERE codigo_empresa = :codigo_empresa"));
    Q_ParametrosFinanceiro.Name = QStringLiteral("Q_ParametrosFinanceiro");
    Q_ParametrosFinanceiro.SQL.Add(
        QStringLiteral("SELECT /*PRG# 9070*/ IMPRIME_COMPROVANTE_ENTREGA, CAMINHO_IMAGENS_COBREBEMX"));
    Q_ParametrosFinanceiro.SQL.Add(
        QStringLiteral("  FROM KORDA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    Q_DadosCedente.Name = QStringLiteral("Q_DadosCedente");
    Q_DadosCedente.SQL.Add(
        QStringLiteral("SELECT /*PRG# 9070*/ RAZAO_SOCIAL CEDENTE, CGC, ENDERECO, CEP, BAIRRO, CIDADE, UF"));
    Q_DadosCedente.SQL.Add(QStringLiteral("  FROM KORDA_FIS.EMPRESA"));
    Q_DadosCedente.SQL.Add(QStringLiteral(" WHERE CODIGO_EMPRESA = DECODE((SELECT MAX(CALCULO_FATURAMENTO)"
                                          " FROM KORDA.CONFIG_KORDA), 'METODO_E',"));
    Q_DadosCedente.SQL.Add(QStringLiteral("       DECODE(:EMPRESA, 1, 3, 2, 4, :EMPRESA), :EMPRESA)"));
    Q_AgenciaBoleto.Name = QStringLiteral("Q_AgenciaBoleto");
    Q_AgenciaBoleto.SQL.SetText(QStringLiteral(
        "SELECT /*PRG# 9070*/ MAX(CODIGO_AGENCIA_DEFAULT) CODIGO_AGENCIA_DEFAULT,\n"
        "       MAX(DIGITO_AGENCIA_DEFAULT) DIGITO_AGENCIA_DEFAULT, MAX(NUMERO_CONTA_DEFAULT) "
        "NUMERO_CONTA_DEFAULT,\n"
        "       MAX(DIGITO_CONTA_DEFAULT) DIGITO_CONTA_DEFAULT, MAX(PREFIXO_BOLETO_DEFAULT) "
        "PREFIXO_BOLETO_DEFAULT,\n"
        "       MAX(CODIGO_AGENCIA_CORRESPONDENTE) CODIGO_AGENCIA_CORRESPONDENTE,\n"
        "       MAX(DIGITO_AGENCIA_CORRESPONDENTE) DIGITO_AGENCIA_CORRESPONDENTE,\n"
        "       MAX(NUMERO_CONTA_CORRESPONDENTE) NUMERO_CONTA_CORRESPONDENTE,\n"
        "       MAX(DIGITO_CONTA_CORRESPONDENTE) DIGITO_CONTA_CORRESPONDENTE,\n"
        "       MAX(PREFIXO_BOLETO_CORRESPONDENTE) PREFIXO_BOLETO_CORRESPONDENTE, MAX(POSTO_AGENCIA) "
        "POSTO_AGENCIA\n"
        "  FROM (SELECT A.CODIGO_AGENCIA CODIGO_AGENCIA_DEFAULT, A.DIGITO_AGENCIA DIGITO_AGENCIA_DEFAULT,\n"
        "               C.NUMERO_CONTA NUMERO_CONTA_DEFAULT, C.DIGITO DIGITO_CONTA_DEFAULT,\n"
        "               C.PREFIXO_BOLETO PREFIXO_BOLETO_DEFAULT, NULL CODIGO_AGENCIA_CORRESPONDENTE,\n"
        "               NULL DIGITO_AGENCIA_CORRESPONDENTE, NULL NUMERO_CONTA_CORRESPONDENTE,\n"
        "               NULL DIGITO_CONTA_CORRESPONDENTE, NULL PREFIXO_BOLETO_CORRESPONDENTE, "
        "C.POSTO_AGENCIA\n"
        "          FROM KORDA_FIN.CONTA_CORRENTE C\n"
        "          LEFT JOIN KORDA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        "         WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE\n"
        "        UNION ALL\n"
        "        SELECT NULL, NULL, NULL, NULL, NULL, A.CODIGO_AGENCIA, A.DIGITO_AGENCIA, C.NUMERO_CONTA, "
        "C.DIGITO,\n"
        "               C.PREFIXO_BOLETO, C.POSTO_AGENCIA\n"
        "          FROM KORDA_FIN.CONTA_CORRENTE C\n"
        "          LEFT JOIN KORDA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        "         WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE)"));

    Q_Duplicata.Name = QStringLiteral("Q_Duplicata");
    Q_Duplicata.SQL.SetText(SQLDuplicata());
    ppBDEPpDuplicata = std::make_unique<report::DatasetRowSource>(Q_Duplicata);
    ppRpDuplicata = std::make_unique<report::Report>();
    MontaRelatorioDuplicata(*ppRpDuplicata);
    ppRpDuplicata->setSource(ppBDEPpDuplicata.get());

    Estado.Q_Parametros = &Q_Parametros;
    Estado.Q_ParametrosFinanceiro = &Q_ParametrosFinanceiro;
    Estado.Q_DadosCedente = &Q_DadosCedente;
    Estado.Q_AgenciaBoleto = &Q_AgenciaBoleto;
    FormCreate();
}

TF_eDocImpressaoBoleto::~TF_eDocImpressaoBoleto()
{
    if (F_eDocImpressaoBoleto == this)
        F_eDocImpressaoBoleto = nullptr;
}

void TF_eDocImpressaoBoleto::FormCreate()
{
    // The once-per-form limit of the e-mail's log line is cleared by the
    // stored-boleto base.
    sql_boleto_laser = Q_Impressao_Boleto_Laser.SQL.Text();
    sql_boleto_avulso = Q_Impressao_Boleto_Avulsa_Laser.SQL.Text();
    {
        db::Query q(&BancoDadosRotinas());
        q.SQL.Add(QStringLiteral("SELECT /*PRG# 9070*/ calculo_faturamento FROM KORDA.CONFIG_KORDA"));
        q.Open();
        Metodo_Faturamento = q.Eof() ? QString() : q.Fields(0).AsString();
    }
    const auto configuracao = [](const char* coluna) {
        const rtl::Variant v = ConfiguracaoRotinas(QString::fromLatin1(coluna));
        return v.isNull() ? QString() : v.toString();
    };
    Calculo_Mora = configuracao("calculo_mora");
    Calculo_Multa = configuracao("calculo_multa");
}

bool TF_eDocImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar,
                                                    bool SomenteLinhaDigitavel)
{
    QString origem = QStringLiteral("A");
    QString operacao = Operacao == opVisualizar ? QStringLiteral("I") : QStringLiteral("N");
    if (Operacao == opVisualizar) {
        for (const std::weak_ptr<IImplementsEdoc>* referencia : {&F_eDoc, &F_eDoc_Nativo}) {
            const std::shared_ptr<IImplementsEdoc> g = referencia->lock();
            if (g && g->FormularioExibido() && g->PaginaVisivel(TPaginaEdoc::NFSe)) {
                origem = QStringLiteral("M");
                break;
            }
        }
    }
    return GerarBoleto(origem, operacao, 0, rtl::Date(), QString(), false, Enviar, SomenteLinhaDigitavel);
}

void TF_eDocImpressaoBoleto::CarregaFonte(const QString& Origem, int OpcaoValor, rtl::TDateTime DataBase)
{
    db::Query& fonte = Q_Impressao_Boleto_Laser;
    fonte.Close();
    bool avulsa = false;
    if (const auto gerenciador = u_edocimpressaoboleto::GerenciadorExibido())
        avulsa =
            gerenciador->PaginaVisivel(TPaginaEdoc::NFe) || gerenciador->PaginaVisivel(TPaginaEdoc::NFSe);
    fonte.SQL.SetText(avulsa ? sql_boleto_avulso : sql_boleto_laser);
    AtivaBlocosSQL(fonte, {QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")}, false);
    if (Origem == u"A") {
        AtivaBlocosSQL(fonte, {QStringLiteral("CRITERIO-01")}, true);
        fonte.SQL.Add(QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber "));
    } else {
        AtivaBlocosSQL(fonte, {QStringLiteral("CRITERIO-00")}, true);
        fonte.SQL.Add(QStringLiteral(" ORDER BY t.sequencial_titulo_receber "));
    }
    fonte.ParamByName(QStringLiteral("DATA_BASE")).SetAsDateTime(DataBase);
    fonte.ParamByName(QStringLiteral("OPCAO_VALOR")).SetAsInteger(OpcaoValor);
    fonte.Open();
    fonte.First();
}

void TF_eDocImpressaoBoleto::AbreParametros()
{
    const db::Dataset& f = Q_Impressao_Boleto_Laser;
    Q_ParametrosFinanceiro.Close();
    Q_ParametrosFinanceiro.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetValue(f.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    Q_ParametrosFinanceiro.Open();
    Q_Parametros.Close();
    Q_Parametros.ParamByName(QStringLiteral("codigo_empresa"))
        .SetValue(f.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    Q_Parametros.Open();
    Q_DadosCedente.Close();
    Q_DadosCedente.ParamByName(QStringLiteral("EMPRESA"))
        .SetValue(f.FieldByName(QStringLiteral("EMPRESA_LOCAL")).Value());
    Q_DadosCedente.Open();
}

bool TF_eDocImpressaoBoleto::existeBoletoGerado(double SequencialTitulo)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("SELECT /*PRG# 9070*/ 1 FROM KORDA_FIN.TITULO_RECEBER_BOLETO"));
    q.SQL.Add(QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQ_BOLETO"));
    q.ParamByName(QStringLiteral("SEQ_BOLETO")).SetAsFloat(SequencialTitulo);
    q.Open();
    return !q.Eof();
}

void TF_eDocImpressaoBoleto::gerarNossoNumero()
{
    // Inside the title's unit of work: the number is kept only with the
    // boleto it was given to, so the block does not commit.
    db::Query bloco(&BancoDadosRotinas());
    bloco.SQL.Add(QStringLiteral(
        "BEGIN KORDA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(:p_sequencial_titulo_receber); END;"));
    bloco.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsFloat(Seq_Titulo);
    bloco.ExecSQL();
    const rtl::Variant numero =
        ValorCampoRotinas(QStringLiteral("KORDA_FIN.TITULO_RECEBER"), QStringLiteral("NUMERO_TITULO_BANCO"),
                          QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), QString(), rtl::Variant(Seq_Titulo));
    NumeroBoletoTitulo = numero.isNull() ? QString() : numero.toString();
}

void TF_eDocImpressaoBoleto::gravarBoletoGerado(const QString& Caminho, const QString& Origem,
                                                const QString& Justificativa, const QString& LinhaDigitavel,
                                                const QStringList& Linhas, const QStringList& Mensagens)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO,"));
    q.SQL.Add(
        QStringLiteral("       SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO,"));
    q.SQL.Add(
        QStringLiteral("       DATA_CRIACAO, ORIGEM, VALOR_BOLETO, LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2,"));
    q.SQL.Add(
        QStringLiteral("       LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4, LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6,"));
    q.SQL.Add(
        QStringLiteral("       LINHA_INSTRUCAO_7, LINHA_INSTRUCAO_8, MENSAGEM_COMPLETA, JUSTIFICATIVA)"));
    q.SQL.Add(
        QStringLiteral("VALUES (KORDA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER,"));
    q.SQL.Add(
        QStringLiteral("       :NOME_ARQUIVO, :BOLETO_IMPRESSO, USER, SYSDATE, :ORIGEM, :VALOR_BOLETO,"));
    q.SQL.Add(QStringLiteral(
        "       :LINHA_INSTRUCAO_1, :LINHA_INSTRUCAO_2, :LINHA_INSTRUCAO_3, :LINHA_INSTRUCAO_4,"));
    q.SQL.Add(QStringLiteral(
        "       :LINHA_INSTRUCAO_5, :LINHA_INSTRUCAO_6, :LINHA_INSTRUCAO_7, :LINHA_INSTRUCAO_8,"));
    q.SQL.Add(QStringLiteral("       :MENSAGEM_COMPLETA, :JUSTIFICATIVA)"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(Seq_Titulo);
    q.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(QFileInfo(Caminho).fileName());
    q.ParamByName(QStringLiteral("BOLETO_IMPRESSO")).LoadFromFile(Caminho);
    q.ParamByName(QStringLiteral("ORIGEM")).SetAsString(Origem);
    q.ParamByName(QStringLiteral("VALOR_BOLETO"))
        .SetAsFloat(u_edocimpressaoboleto::Numero(Q_Impressao_Boleto_Laser, "VALOR"));
    for (int i = 0; i < 8; ++i)
        q.ParamByName(QStringLiteral("LINHA_INSTRUCAO_") + QString::number(i + 1))
            .SetAsString(i < Linhas.size() ? Linhas.at(i) : QString());
    QString completa;
    for (const QString& m : Mensagens)
        completa += m + QStringLiteral("\r\n");
    q.ParamByName(QStringLiteral("MENSAGEM_COMPLETA")).SetAsString(completa);
    q.ParamByName(QStringLiteral("JUSTIFICATIVA")).SetAsString(Justificativa);
    q.ExecSQL();

    db::Query linha(&BancoDadosRotinas());
    linha.SQL.Add(
        QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO = :LINHA_DIGITAVEL"));
    linha.SQL.Add(QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
    linha.ParamByName(QStringLiteral("LINHA_DIGITAVEL")).SetAsString(LinhaDigitavel);
    linha.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(Seq_Titulo);
    linha.ExecSQL();
}

QString TF_eDocImpressaoBoleto::GeraTitulo(const QString& Origem, const QString& Justificativa,
                                           bool& Recusado)
{
    Recusado = false;
    namespace u = u_edocimpressaoboleto;
    const db::Dataset& f = Q_Impressao_Boleto_Laser;
    Seq_Titulo = u::Numero(f, "SEQUENCIAL_TITULO_RECEBER");
    Codigo_Banco = u::Numero(f, "CODIGO_BANCO");
    Banco_Correspondente = f.FieldByName(QStringLiteral("BANCO_CORRESPONDENTE")).Value();
    conta_correspondente = f.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).Value();
    Q_AgenciaBoleto.Close();
    Q_AgenciaBoleto.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        .SetValue(f.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value());
    Q_AgenciaBoleto.ParamByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).SetValue(conta_correspondente);
    Q_AgenciaBoleto.Open();

    db::WorkUnit unidade(BancoDadosRotinas(), QStringLiteral("BOLETO_TITULO"));
    gerarNossoNumero();

    if (!Banco_Correspondente.isNull()) {
        banco_NN = Banco_Correspondente.toFloat();
        sequencial_conta = conta_correspondente.isNull() ? 0 : conta_correspondente.toFloat();
    } else {
        banco_NN = Codigo_Banco;
        sequencial_conta = u::Numero(f, "SEQ_CONTA_CORRENTE_DEFAULT");
    }
    VerificaFaixaNossoNumero(banco_NN, sequencial_conta);

    if (u::Numero(f, "UTILIZA_COBREBEMX") == 1) {
        // Printed by the component and kept with its number; nothing is
        // stored, mailed or merged, and the run goes on with the next title.
        if (Codigo_Banco == 104)
            NumeroBoletoTitulo.remove(0, 1);
        imprimirCobreBemX();
        unidade.commit();
        return QString();
    }

    PreencheBoleto(gbBoleto, f, Estado);
    // The parameters the account was homologated with must not have
    // changed: a title whose fingerprint diverges keeps no number and no
    // boleto (its unit is not committed).
    ValidaHomologacaoBoleto(f, Estado);
    const double conta = ContaHomologacaoBoleto(f);
    const double especie = u::Numero(f, "ID_ESPECIE_COBRANCA");
    if (ExisteDivergenciaHomologacao(conta, especie)) {
        ui::MessageDlg(QStringLiteral("Chave inválida! Não é possível gerar o boleto porque a parametrização "
                                      "homologada foi alterada!"),
                       ui::mtError, ui::mbOK);
        {
            TF_Rel_DivergenciaHomologacao relatorio;
            relatorio.Pr_ImprimeDivergenciaHomologacao(conta, especie);
        }
        Recusado = true;
        return QString();
    }
    const QString linhaDigitavel = gbBoleto.GetCodigoBarra().LinhaDigitavel;
    const QStringList linhas = LinhasInstrucaoBoleto(Estado.ObservacaoSubstituida, gbBoleto.Instrucoes);
    QStringList mensagens;
    const QString caminho = gbBoleto.GerarPDF(QStringLiteral("X"), Origem, mensagens);
    gravarBoletoGerado(caminho, Origem, Justificativa, linhaDigitavel, linhas, mensagens);
    unidade.commit();
    return caminho;
}

bool TF_eDocImpressaoBoleto::GerarBoleto(const QString& Origem, const QString& Operacao, int OpcaoValor,
                                         rtl::TDateTime DataBase, const QString& Justificativa, bool regerar,
                                         bool Enviar, bool SomenteLinhaDigitavel)
{
    namespace u = u_edocimpressaoboleto;
    QStringList boletos;
    bool resultado = true;
    bool imprimir = false;
    // A mail not queued fails the run, never its print: the boletos still
    // come out and the run still answers that something went wrong.
    bool emailFalhou = false;
    Estado.OpcaoValor = OpcaoValor;

    CarregaFonte(Origem, OpcaoValor, DataBase);
    db::Query& f = Q_Impressao_Boleto_Laser;
    if (f.Eof())
        u::Recusa(QStringLiteral("Não há boletos a serem impressos!"));
    if (u::Texto(f, "SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty()) {
        if (u::Nulo(f, "CODIGO_BANCO"))
            u::Recusa(QStringLiteral("O título referente a nota ") + u::Texto(f, "NOTA_SAIDA") +
                      QStringLiteral(" não esta relacionado a nenhum banco!"));
        if (u::Nulo(f, "CONTA_CORRENTE_DEFAULT"))
            u::Recusa(QStringLiteral(
                "Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"));
    }
    // The PDF merge is linked into the program: there is no library to
    // register before the run.
    AbreParametros();

    for (; !f.Eof(); f.Next()) {
        if (u::Texto(f, "SITUACAO_APROVACAO") != u"A" && !SomenteLinhaDigitavel)
            u::Recusa(
                QStringLiteral("Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de "
                               "Notas de Saída não autorizada!"));
        const double titulo = u::Numero(f, "SEQUENCIAL_TITULO_RECEBER");
        bool listar = true;
        bool enviarTitulo = Enviar;
        if (Origem == u"A" && Enviar && u::Numero(f, "NAO_EMITE_BOLETO_FATURAMENTO") == 1) {
            listar = false;
            enviarTitulo = false;
        } else if (FEnviaBoletoApenasSeNaoExistir == 1 && existeBoletoGerado(titulo)) {
            listar = false;
            imprimir = false;
        } else {
            imprimir = true;
        }
        V_DadosAgenciaBoleto.clear();
        V_PostoAgencia.clear();
        V_ObservacaoBoleto.clear();
        if (!u::Texto(f, "SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty())
            regerar = false;

        QString caminho;
        if (!regerar)
            caminho = carregarBoleto(titulo);
        if (!caminho.isEmpty()) {
            if (Operacao == u"N") {
                resultado = GerarNotificacaoEnvioBoleto(titulo, enviarTitulo);
                emailFalhou = emailFalhou || !resultado;
            } else {
                resultado = true;
            }
        } else {
            // A failure to render, store or mail ends the run here (its
            // exception reaches the caller); the titles before it keep theirs.
            bool recusado = false;
            caminho = GeraTitulo(Origem, Justificativa, recusado);
            if (caminho.isEmpty()) {
                // Printed by the CobreBemX component, or refused by the
                // homologation check: nothing to mail or merge.
                if (recusado)
                    resultado = false;
                continue;
            }
            resultado = true;
            if (Origem != u"A") {
                GerarNotificacaoEnvioBoleto(titulo, caminho, enviarTitulo);
            } else if (!GerarNotificacaoEnvioBoleto(titulo, enviarTitulo)) {
                resultado = false;
                emailFalhou = true;
            }
        }
        if (listar)
            boletos << caminho;
    }
    if (imprimir && !boletos.isEmpty())
        resultado = ImprimeBoletosGerados(boletos) && !emailFalhou;
    return resultado;
}

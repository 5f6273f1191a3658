// The boleto form's route for accounts that print through the CobreBemX
// collection component: the account object is reached by late binding,
// configured from the account and the company, given one collection
// document for the title and prints it without preview. Nothing is stored,
// e-mailed or merged on this route.
#include "module/collection/boleto_form/U_EdocImpressaoBoleto.h"

#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Apoio.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Instrucoes.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_RotinasGlobais_Texto.h"

#include "platform/boleto/Automation.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"

#include <QSettings>

namespace u_edocimpressaoboleto_cobrebemx {

// The e-mail defaults of the account object: settings of the module, the
// password without a built-in value.
QString configuracao(const char* chave, const QString& padrao = {})
{
    return QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada"))
        .value(QStringLiteral("CobreBemX/") + QString::fromLatin1(chave), padrao)
        .toString()
        .trimmed();
}

// A vendor address: the configured base followed by its path; empty
// without a base.
QString enderecoFornecedor(const char* chave, const QString& caminho)
{
    QString base = configuracao(chave);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base.isEmpty() ? QString() : base + caminho;
}

QString data(double dia)
{
    return rtl::FormatDateTime(u"dd/mm/yyyy", dia);
}

} // namespace u_edocimpressaoboleto_cobrebemx

QString TF_eDocImpressaoBoleto::buscarHtmlBoletoBanco(double Banco)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("SELECT /*PRG# 9070*/ HTML_BOLETO_COBREBEMX FROM KORDA_FIN.BANCO"));
    q.SQL.Add(QStringLiteral(" WHERE CODIGO_BANCO = :CODIGO_BANCO AND HTML_BOLETO_COBREBEMX IS NOT NULL"));
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsFloat(Banco);
    q.Open();
    return q.Eof() ? QString() : q.Fields(0).AsString();
}

void TF_eDocImpressaoBoleto::imprimirCobreBemX()
{
    CobreBemX.reset();
    // An unregistered component raises the automation error, which ends the
    // run like any other.
    CobreBemX = boleto::createAutomationObject(QStringLiteral("CobreBemX.ContaCorrente"));
    configurarContaCobreBemX();
    montarDocumentoCobreBemX();
    CobreBemX->call(QStringLiteral("ImprimeBoletosSemPreview"));
}

void TF_eDocImpressaoBoleto::configurarContaCobreBemX()
{
    namespace u = u_edocimpressaoboleto;
    namespace c = u_edocimpressaoboleto_cobrebemx;
    const db::Dataset& f = Q_Impressao_Boleto_Laser;
    boleto::AutomationObject& conta = *CobreBemX;

    // An empty text is a null on the host's database.
    const QString pasta = u::Texto(Q_ParametrosFinanceiro, "CAMINHO_IMAGENS_COBREBEMX");
    if (pasta.trimmed().isEmpty())
        u::Recusa(QStringLiteral("É necessário informar o caminho das imagens nos Parâmetros Financeiro! "));

    Q_AgenciaBoleto.Close();
    Q_AgenciaBoleto.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        .SetValue(f.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value());
    Q_AgenciaBoleto.ParamByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"))
        .SetValue(f.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).Value());
    Q_AgenciaBoleto.Open();

    QString agencia = u::Texto(Q_AgenciaBoleto, "CODIGO_AGENCIA_DEFAULT");
    const QString digitoAgencia = u::Texto(Q_AgenciaBoleto, "DIGITO_AGENCIA_DEFAULT");
    if (!digitoAgencia.trimmed().isEmpty())
        agencia += QStringLiteral("-") + digitoAgencia;
    conta.set(QStringLiteral("CodigoAgencia"), agencia);
    conta.set(QStringLiteral("NumeroContaCorrente"),
              QString(u::Texto(f, "CONTA_CORRENTE_DEFAULT") + QStringLiteral("-") +
                      u::Texto(f, "DIGITO_CONTA_CORRENTE_DEFAULT")));
    conta.set(QStringLiteral("CodigoCedente"), u::Texto(f, "CODIGO_CEDENTE_FORMATADO").trimmed());
    // The component's own range is a formality: the number comes from the
    // database.
    conta.set(QStringLiteral("InicioNossoNumero"), QStringLiteral("1"));
    conta.set(QStringLiteral("FimNossoNumero"), QStringLiteral("4"));
    conta.set(QStringLiteral("ProximoNossoNumero"), QStringLiteral("2"));

    boleto::AutomationObject& padroes = conta.object(QStringLiteral("PadroesBoleto"));
    boleto::AutomationObject& email = padroes.object(QStringLiteral("PadroesBoletoEmail"));
    boleto::AutomationObject& smtp = email.object(QStringLiteral("SMTP"));
    smtp.set(QStringLiteral("Servidor"), c::configuracao("SmtpServidor", QStringLiteral("localhost")));
    bool portaValida = false;
    const int porta = c::configuracao("SmtpPorta", QStringLiteral("25")).toInt(&portaValida);
    smtp.set(QStringLiteral("Porta"), portaValida ? porta : 25);
    smtp.set(QStringLiteral("Usuario"), c::configuracao("SmtpUsuario"));
    smtp.set(QStringLiteral("Senha"), c::configuracao("SmtpSenha"));
    email.set(QStringLiteral("URLImagensCodigoBarras"),
              c::enderecoFornecedor("EnderecoImagensCodigoBarras", QStringLiteral("/imagenscbe/")));
    email.set(QStringLiteral("URLLogotipo"),
              c::enderecoFornecedor("EnderecoLogotipo", QStringLiteral("/banners/BannerCBE.gif")));
    boleto::AutomationObject& padroesEmail = email.object(QStringLiteral("PadroesEmail"));
    padroesEmail.set(QStringLiteral("Assunto"), QStringLiteral("Boleto de Cobrança"));
    padroesEmail.object(QStringLiteral("EmailFrom"))
        .set(QStringLiteral("Endereco"), u::Texto(f, "EMAIL_FINANCEIRO"));
    padroesEmail.object(QStringLiteral("EmailFrom")).set(QStringLiteral("Nome"), u::Texto(f, "NOME_EMPRESA"));
    padroesEmail.set(QStringLiteral("FormaEnvio"), 0);

    QString caminho = pasta;
    if (!caminho.endsWith(u'/'))
        caminho += u'/';
    boleto::AutomationObject& impresso = padroes.object(QStringLiteral("PadroesBoletoImpresso"));
    impresso.set(QStringLiteral("CaminhoImagensCodigoBarras"), caminho);
    caminho += QStringLiteral("BannerCBX.gif");
    CaminhoExe = rtl::Variant(caminho);
    impresso.set(QStringLiteral("ArquivoLogotipo"), caminho);
    impresso.set(QStringLiteral("MargemSuperior"), 3);
}

void TF_eDocImpressaoBoleto::montarDocumentoCobreBemX()
{
    namespace u = u_edocimpressaoboleto;
    namespace c = u_edocimpressaoboleto_cobrebemx;
    const db::Dataset& f = Q_Impressao_Boleto_Laser;
    boleto::AutomationObject& conta = *CobreBemX;
    boleto::AutomationObject& documentos = conta.object(QStringLiteral("DocumentosCobranca"));
    documentos.call(QStringLiteral("Clear"));

    boleto::AutomationObject& impresso =
        conta.object(QStringLiteral("PadroesBoleto")).object(QStringLiteral("PadroesBoletoImpresso"));
    const QString html = buscarHtmlBoletoBanco(u::Numero(f, "CODIGO_BANCO"));
    if (!html.isEmpty()) {
        impresso.set(QStringLiteral("LayoutBoleto"), QStringLiteral("PadraoReciboPersonalizado"));
        impresso.set(QStringLiteral("HTMLReciboPersonalizado"), html);
    } else {
        impresso.set(QStringLiteral("LayoutBoleto"), QStringLiteral("CarnetReciboTopo"));
    }

    const std::shared_ptr<boleto::AutomationObject> novo = documentos.call(QStringLiteral("Add"));
    boleto::AutomationObject& d = *novo;
    const auto texto = [&](const char* membro, const char* coluna) {
        d.set(QString::fromLatin1(membro), u::Texto(f, coluna));
    };
    d.set(QStringLiteral("NumeroDocumento"), NomeArquivoValido(u::Texto(f, "NUMERO_DOCUMENTO")));
    texto("NomeSacado", "NOME_CLIENTE");
    if (u::Texto(f, "TIPO_INSCRICAO") != u"F")
        texto("CNPJSacado", "CNPJ_CLIENTE");
    else
        texto("CPFSacado", "CNPJ_CLIENTE");
    texto("EnderecoSacado", "ENDERECO");
    texto("BairroSacado", "BAIRRO");
    texto("CidadeSacado", "CIDADE");
    texto("EstadoSacado", "UF");
    texto("CepSacado", "CEP");

    const double hoje = rtl::Date();
    d.set(QStringLiteral("DataDocumento"), c::data(hoje));
    if (!u::Nulo(f, "DATA_VENCIMENTO"))
        d.set(QStringLiteral("DataVencimento"),
              c::data(f.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime()));
    d.set(QStringLiteral("DataProcessamento"), c::data(hoje));
    d.set(QStringLiteral("ValorDocumento"), u::Numero(f, "VALOR"));
    d.set(Calculo_Mora == u"METODO_C" ? QStringLiteral("PercentualJurosDiaAtraso")
                                      : QStringLiteral("ValorJurosDiaAtraso"),
          u::Numero(f, "MORA_DIARIA"));
    d.set(Calculo_Multa == u"METODO_A" ? QStringLiteral("PercentualMultaAtraso")
                                       : QStringLiteral("valorMultaAtraso"),
          u::Numero(f, "MULTA"));

    // The account's (else the bank's) observation text, under value option 0.
    QString observacao, instrucoes;
    {
        db::Query q(&BancoDadosRotinas());
        q.SQL.SetText(SQLObservacaoBanco());
        q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
            .SetValue(f.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value());
        q.ParamByName(QStringLiteral("BANCO"))
            .SetValue(u::Nulo(f, "BANCO_CORRESPONDENTE")
                          ? f.FieldByName(QStringLiteral("CODIGO_BANCO")).Value()
                          : f.FieldByName(QStringLiteral("BANCO_CORRESPONDENTE")).Value());
        q.Open();
        if (!q.Eof() && !q.FieldByName(QStringLiteral("OBSERVACAO_BOLETO")).IsNull()) {
            observacao = q.FieldByName(QStringLiteral("OBSERVACAO_BOLETO")).AsString();
            int abatimento = 0, protesto = 0;
            instrucoes = SubstituiVariaveisObservacao(
                observacao, f, int(q.FieldByName(QStringLiteral("GERAR_OBS_PADRAO_VARIAVEIS")).AsInteger()),
                0, abatimento, protesto);
        }
    }
    const bool abatimentoNoBoleto = u::Numero(Q_Parametros, "DESCONTO_ABATIMENTO_BOLETO") == 1 &&
                                    !observacao.contains(QStringLiteral("<valor abatimento>"));
    d.set(QStringLiteral("ValorDesconto"), abatimentoNoBoleto ? u::Numero(f, "DESCONTO_ABATIMENTO") : 0.0);
    d.set(QStringLiteral("ValorOutrosAcrescimos"), 0.0);
    boleto::AutomationObject& padroesDocumento = d.object(QStringLiteral("PadroesBoleto"));
    padroesDocumento.set(QStringLiteral("Demonstrativo"), QString());
    padroesDocumento.set(QStringLiteral("InstrucoesCaixa"), instrucoes);

    const std::shared_ptr<boleto::AutomationObject> endereco =
        d.object(QStringLiteral("EnderecosEmailSacado")).call(QStringLiteral("Add"));
    endereco->set(QStringLiteral("Nome"), d.get(QStringLiteral("NomeSacado")));
    endereco->set(QStringLiteral("Endereco"), QString());
    boleto::AutomationObject& controle = d.object(QStringLiteral("ControleProcessamentoDocumento"));
    for (const char* m : {"Imprime", "EnviaEmail", "GravaRemessa"})
        controle.set(QString::fromLatin1(m), 0);

    d.set(QStringLiteral("NossoNumero"), NumeroBoletoTitulo);
    const double mascara = conta.get(QStringLiteral("MascaraNossoNumero")).toDouble();
    if (!NumeroBoletoTitulo.isEmpty() && NumeroBoletoTitulo.size() < mascara + 1)
        d.set(QStringLiteral("CalculaDacNossoNumero"), true);
    bool numerico = false;
    const double numero = NumeroBoletoTitulo.toDouble(&numerico);
    if (NumeroBoletoTitulo.isEmpty() || (numerico && numero == 0))
        u::Recusa(QStringLiteral("Nosso Número em branco ou Inválido (") + NumeroBoletoTitulo +
                  QStringLiteral(")"));
}

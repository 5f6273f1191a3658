#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Campos.h"

#include "module/collection/U_gbTitulo.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Estado.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Instrucoes.h"
#include "module/framework/U_RotinasGlobais_Texto.h"
#include "module/framework/U_Utilitarios.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatFloat.h"

#include <stdexcept>

namespace U_EdocImpressaoBoleto_Campos {

QString texto(const db::Dataset& d, const char16_t* campo)
{
    return d.FieldByName(QString::fromUtf16(campo)).AsString();
}
bool nulo(const db::Dataset& d, const char16_t* campo)
{
    return d.FieldByName(QString::fromUtf16(campo)).IsNull();
}
double numero(const db::Dataset& d, const char16_t* campo)
{
    return d.FieldByName(QString::fromUtf16(campo)).AsFloat();
}
int inteiro(const db::Dataset& d, const char16_t* campo)
{
    return int(d.FieldByName(QString::fromUtf16(campo)).AsInteger());
}
double data(const db::Dataset& d, const char16_t* campo)
{
    return d.FieldByName(QString::fromUtf16(campo)).AsDateTime();
}
double moeda(const db::Dataset& d, const char16_t* campo)
{
    return Moeda(numero(d, campo));
}

db::Dataset& consulta(db::Dataset* q, const char* nome)
{
    if (!q)
        throw std::logic_error(std::string("boleto: consulta ausente ") + nome);
    return *q;
}

// The beneficiary code read as a number (a text that is not one raises the
// conversion error) and written with the pattern.
QString codigoCedente(const db::Dataset& f, const char16_t* campo, const char16_t* mascara)
{
    const db::Field& c = f.FieldByName(QString::fromUtf16(campo));
    const double valor = c.IsNull() ? 0 : rtl::StrToFloat(c.AsString());
    return rtl::FormatFloat(QStringView(mascara), valor);
}

} // namespace U_EdocImpressaoBoleto_Campos

QString formatarCnpjAvalista(const QString& Texto)
{
    QString digitos = SoNumeros(Texto);
    if (digitos.isEmpty())
        return QStringLiteral("000000000000000");
    // As the number the digits make, written "#00000000000000"; kept as text
    // so that no digit of a long number is lost.
    while (digitos.size() > 1 && digitos.startsWith(u'0'))
        digitos.remove(0, 1);
    return digitos.rightJustified(14, u'0');
}

void PreencheBoleto(TgbTitulo& gbBoleto, const db::Dataset& F, TEstadoBoleto& Estado)
{
    using namespace U_EdocImpressaoBoleto_Campos;
    db::Dataset& dadosCedente = consulta(Estado.Q_DadosCedente, "Q_DadosCedente");
    db::Dataset& parametros = consulta(Estado.Q_Parametros, "Q_Parametros");
    db::Dataset& parametrosFinanceiro = consulta(Estado.Q_ParametrosFinanceiro, "Q_ParametrosFinanceiro");
    db::Dataset& agencia = consulta(Estado.Q_AgenciaBoleto, "Q_AgenciaBoleto");
    const long long banco = static_cast<long long>(Estado.Codigo_Banco);
    const bool opcaoValor2 = Estado.OpcaoValor == 2;

    // Each title starts from the component's start values: a guarantor, an
    // address or a document kind written for the title before must not
    // appear on this one.
    gbBoleto = TgbTitulo();
    TgbCedente& cedente = gbBoleto.Cedente;
    TgbContaBancaria& conta = cedente.ContaBancaria;

    // 1. Payment place.
    if (!nulo(F, u"LOCAL_PAGAMENTO"))
        gbBoleto.LocalPagamento = texto(F, u"LOCAL_PAGAMENTO");
    else if (banco == 341)
        gbBoleto.LocalPagamento = QStringLiteral("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ");
    else
        gbBoleto.LocalPagamento = texto(F, u"CIDADE");

    // 2.
    cedente.LinhaDigitavelRecibPagador = texto(F, u"LINHA_DIGITAVEL_RECIB_PAGADOR");
    gbBoleto.DataVencimento = data(F, u"DATA_VENCIMENTO");
    gbBoleto.DataJuliana = texto(F, u"VENCIMENTO_JULIANO");
    gbBoleto.Parcela = texto(F, u"PARCELA");
    gbBoleto.TipoIdentificadorBoleto = inteiro(F, u"TIPO_IDENTIFICADOR_BOLETO");
    gbBoleto.CobrancaRegistrada = inteiro(F, u"COBRANCA_REGISTRADA");

    // 3. The banks that issue on the 237 layout.
    const long long codigoBanco = static_cast<long long>(numero(F, u"CODIGO_BANCO"));
    conta.Banco.Codigo =
        codigoBanco == 107 || codigoBanco == 741 ? QStringLiteral("237") : texto(F, u"CODIGO_BANCO");

    // 4., 5., 6.
    cedente.Nome =
        !texto(F, u"NOME_CEDENTE").isEmpty() ? texto(F, u"NOME_CEDENTE") : texto(dadosCedente, u"CEDENTE");
    if (banco == 604)
        cedente.Nome = texto(F, u"NOME_BENEFICIARIO");
    if (inteiro(F, u"IMPRIME_ENDERECO_CEDENTE") == 1)
        cedente.EnderecoCedente = texto(F, u"ENDERECO_CEDENTE");
    cedente.IdentificacaoEmpresa = texto(F, u"IDENTIFICACAO_EMPRESA_COBRANCA");
    cedente.CodigoEmpresaBanco = texto(F, u"CODIGO_EMPRESA_BANCO");

    // 7. Beneficiary code, its digit and the agreement.
    if (banco == 707) {
        cedente.CodigoCedente = codigoCedente(F, u"CODIGO_CEDENTE_DAYCOVAL", u"000000000");
        cedente.DigitoCodigoCedente = texto(F, u"DIGITO_CEDENTE_DAYCOVAL");
        cedente.CodigoConvenio = texto(F, u"OPERACAO_DAYCOVAL");
    } else if (banco == 224) {
        cedente.CodigoCedente = codigoCedente(F, u"CODIGO_CEDENTE", u"000000000");
        cedente.DigitoCodigoCedente = texto(F, u"DIGITO_CEDENTE");
        cedente.CodigoConvenio = texto(F, u"OPERACAO_DAYCOVAL");
    } else {
        const bool sete = banco == 33 && texto(F, u"CODIGO_CEDENTE").size() <= 7;
        cedente.CodigoCedente = codigoCedente(F, u"CODIGO_CEDENTE", sete ? u"0000000" : u"000000000");
        cedente.DigitoCodigoCedente = texto(F, u"DIGITO_CEDENTE");
        cedente.CodigoConvenio = texto(F, u"CODIGO_EMPRESA_BANCO");
    }

    // 8.
    cedente.Cedente7posicoes = banco == 104 && texto(F, u"CODIGO_CEDENTE").size() == 7;

    // 9. Account.
    conta.NumeroConta = texto(F, u"CONTA_CORRENTE_DEFAULT");
    conta.DigitoConta = texto(F, u"DIGITO_CONTA_CORRENTE_DEFAULT");
    conta.TipoConta = texto(F, u"TIPO_CONTA");
    conta.BancoCorrespondente = texto(F, u"BANCO_CORRESPONDENTE");
    conta.UsoBanco = texto(F, u"USO_BANCO_COBRANCA");
    conta.ImprimirDigitoBoleto = inteiro(F, u"IMPRIME_DIGITO_VERIFICADOR");
    conta.CIP = texto(F, u"CIP");
    conta.NossoNumeroRegraPadrao = inteiro(F, u"NOSSO_NUMERO_REGRA_PADRAO");
    conta.BoletoResponsabilidade =
        nulo(F, u"BOLETO_RESPONSABILIDADE") ? QStringLiteral("B") : texto(F, u"BOLETO_RESPONSABILIDADE");

    // 10. Only an upper-case "S" accepts.
    gbBoleto.AceiteDocumento = texto(F, u"ACEITE_COBRANCA") == u"S" ? adSim : adNao;

    // 11.
    if (banco == 246 || banco == 643)
        cedente.CodigoConvenio = texto(F, u"CODIGO_CONVENIO_PAGAMENTO");

    // 12. The contract inside the company's identification.
    if (banco == 453) {
        const QString id = texto(F, u"IDENTIFICACAO_EMPRESA_COBRANCA");
        conta.TipoContrato = id.mid(4, 2);
        conta.NumeroContrato = id.mid(6, 7);
        conta.DigitoContrato = id.mid(13, 1);
    }

    // 13. The correspondent 320 prints the beneficiary's legal data.
    if (conta.BancoCorrespondente == u"320") {
        cedente.RazaoSocial = texto(dadosCedente, u"CEDENTE");
        cedente.NumeroCPFCGC = SoNumeros15(texto(dadosCedente, u"CGC"));
        cedente.Endereco.Rua = texto(dadosCedente, u"ENDERECO");
        cedente.Endereco.CEP = texto(dadosCedente, u"CEP");
        cedente.Endereco.Bairro = texto(dadosCedente, u"BAIRRO");
        cedente.Endereco.Cidade = texto(dadosCedente, u"CIDADE");
        cedente.Endereco.Estado = texto(dadosCedente, u"UF");
    }

    // 14.
    if (conta.Banco.Codigo == u"399" && inteiro(F, u"COBRANCA_REGISTRADA") == 0) {
        cedente.Endereco.Rua = texto(F, u"ENDERECO_CEDENTE");
        cedente.Endereco.Complemento = texto(F, u"COMPLEMENTO_CEDENTE");
    }

    // 15. Agency data, kept for the homologation check.
    conta.CodigoAgencia = texto(agencia, u"CODIGO_AGENCIA_DEFAULT");
    conta.DigitoAgencia = texto(agencia, u"DIGITO_AGENCIA_DEFAULT");
    conta.CodigoAgenciaCorrespondente = texto(agencia, u"CODIGO_AGENCIA_CORRESPONDENTE");
    conta.DigitoAgenciaCorrespondente = texto(agencia, u"DIGITO_AGENCIA_CORRESPONDENTE");
    conta.NumeroContaCorrespondente = texto(agencia, u"NUMERO_CONTA_CORRESPONDENTE");
    conta.DigitoContaCorrespondente = texto(agencia, u"DIGITO_CONTA_CORRESPONDENTE");
    conta.PostoAgencia = texto(agencia, u"POSTO_AGENCIA");
    Estado.V_PostoAgencia = texto(agencia, u"POSTO_AGENCIA");
    Estado.V_DadosAgenciaBoleto = QStringList{conta.CodigoAgencia,
                                              conta.DigitoAgencia,
                                              conta.CodigoAgenciaCorrespondente,
                                              conta.DigitoAgenciaCorrespondente,
                                              conta.NumeroContaCorrespondente,
                                              conta.DigitoContaCorrespondente}
                                      .join(u'|');
    agencia.Close();

    // 16.
    gbBoleto.DataDocumento = data(F, u"DATA_EMISSAO");
    gbBoleto.NumeroDocumento = NomeArquivoValido(texto(F, u"NUMERO_TITULO"));
    gbBoleto.DataProcessamento = rtl::Now();
    gbBoleto.NossoNumero = Estado.NumeroBoletoTitulo;

    // 17. Portfolio printed.
    const int registrada = inteiro(F, u"COBRANCA_REGISTRADA");
    if (!nulo(F, u"CARTEIRA_IMPRESSAO")) {
        const int tipoCarteira = inteiro(F, u"TIPO_COBRANCA_CARTEIRA");
        if (banco == 741)
            gbBoleto.Carteira = QStringLiteral("19");
        else if (banco == 399 && registrada == 1 && tipoCarteira == 0)
            gbBoleto.Carteira = QStringLiteral("CSB");
        else if (banco == 399 && registrada == 0 && tipoCarteira == 0)
            gbBoleto.Carteira = QStringLiteral("CNR");
        else
            gbBoleto.Carteira = texto(F, u"CARTEIRA_IMPRESSAO");
    } else if (banco == 453) {
        gbBoleto.Carteira = QStringLiteral("CS-46");
    } else if (banco == 422 && Estado.Metodo_Faturamento == u"METODO_H") {
        gbBoleto.Carteira = QStringLiteral("02");
    } else if (banco == 399) {
        gbBoleto.Carteira = registrada == 1 ? QStringLiteral("CSB") : QStringLiteral("CNR");
    } else if (banco == 741) {
        gbBoleto.Carteira = QStringLiteral("19");
    } else {
        gbBoleto.Carteira = texto(F, u"CARTEIRA");
    }

    // 18. Values; the updated value (option 2) prints none of the rest.
    gbBoleto.ValorDocumento = moeda(F, u"VALOR");
    if (!opcaoValor2) {
        const QString& metodo = Estado.Metodo_Faturamento;
        if (metodo == u"METODO_C" || metodo == u"METODO_H" || metodo == u"METODO_E") {
            gbBoleto.ValorAbatimento = moeda(F, u"VALOR_DESCONTO");
            if (metodo == u"METODO_E")
                gbBoleto.DataAbatimento = data(F, u"DATA_DESCONTO");
        } else {
            gbBoleto.DataDesconto = data(F, u"DATA_DESCONTO");
            gbBoleto.ValorDesconto = moeda(F, u"VALOR_DESCONTO");
        }
        gbBoleto.ValorMoraJuros = Estado.Calculo_Mora == u"METODO_C"
                                      ? Moeda(numero(F, u"VALOR") * numero(F, u"MORA_DIARIA") / 100)
                                      : moeda(F, u"MORA_DIARIA");
    }

    // 19. Instruction lines (and the document kind).
    gbBoleto.GeraObsevacaoPadraoVariaveis = 0;
    gbBoleto.Instrucoes.clear();
    MontaInstrucoes(gbBoleto, F, Estado);

    // 20. Payer.
    gbBoleto.Sacado.Nome = texto(F, u"NOME_CLIENTE");
    if (texto(F, u"TIPO_INSCRICAO") == u"F") {
        gbBoleto.Sacado.TipoInscricao = tiPessoaFisica;
        gbBoleto.Sacado.NumeroCPFCGC = texto(F, u"CNPJ_CLIENTE");
    } else {
        gbBoleto.Sacado.TipoInscricao = tiPessoaJuridica;
        gbBoleto.Sacado.NumeroCPFCGC = SoNumeros15(texto(F, u"CNPJ_CLIENTE"));
    }
    gbBoleto.Sacado.Endereco.Rua = texto(F, u"ENDERECO");
    gbBoleto.Sacado.Endereco.CEP = texto(F, u"CEP");
    gbBoleto.Sacado.Endereco.Bairro = texto(F, u"BAIRRO");
    gbBoleto.Sacado.Endereco.Cidade = texto(F, u"CIDADE");
    gbBoleto.Sacado.Endereco.Estado = texto(F, u"UF");

    // 21. The abatement goes into the boleto unless the instruction text
    // already names it.
    gbBoleto.DescontoAbatimento =
        inteiro(parametros, u"DESCONTO_ABATIMENTO_BOLETO") == 1 && Estado.ObservacaoValorAbatimento == 0
            ? moeda(F, u"DESCONTO_ABATIMENTO")
            : 0;

    // 22. Guarantor.
    if (!nulo(F, u"BANCO_CORRESPONDENTE") || inteiro(F, u"IMPRIME_SACADOR_AVALISTA") == 1) {
        gbBoleto.SacadoAvalista.Nome = texto(F, u"SACADOR_AVALISTA");
        gbBoleto.SacadoAvalista.NumeroCPFCGC = formatarCnpjAvalista(texto(F, u"SACADOR_AVALISTA_CNPJ"));
    }

    // 23.
    if (!parametrosFinanceiro.IsEmpty())
        gbBoleto.ImprimeComprovanteEntrega =
            inteiro(parametrosFinanceiro, u"IMPRIME_COMPROVANTE_ENTREGA") == 1 ? aSim : aNao;
}

#include "module/collection/U_gbTitulo.h"

#include "platform/boleto/Barcode.h"
#include "platform/boleto/BoletoError.h"
#include "platform/boleto/Pdf.h"
#include "platform/boleto/Title.h"

#include "platform/rtl/Rounding.h"

#include <QDir>

namespace U_gbTitulo {

boleto::PersonKind tipo(TTipoInscricao t)
{
    switch (t) {
    case tiPessoaJuridica:
        return boleto::PersonKind::Legal;
    case tiOutro:
        return boleto::PersonKind::Other;
    case tiPessoaFisica:
        break;
    }
    return boleto::PersonKind::Natural;
}

boleto::Address endereco(const TgbEndereco& e)
{
    return {e.Rua, e.Complemento, e.Bairro, e.Cidade, e.Estado, e.CEP};
}

boleto::BankAccount conta(const TgbContaBancaria& c)
{
    boleto::BankAccount a;
    a.bankCode = c.Banco.Codigo;
    a.agency = c.CodigoAgencia;
    a.agencyDigit = c.DigitoAgencia;
    a.agencyPost = c.PostoAgencia;
    a.account = c.NumeroConta;
    a.accountDigit = c.DigitoConta;
    a.correspondentBank = c.BancoCorrespondente;
    a.correspondentAgency = c.CodigoAgenciaCorrespondente;
    a.correspondentAgencyDigit = c.DigitoAgenciaCorrespondente;
    a.correspondentAccount = c.NumeroContaCorrespondente;
    a.correspondentAccountDigit = c.DigitoContaCorrespondente;
    a.cip = c.CIP;
    a.accountType = c.TipoConta;
    a.bankUse = c.UsoBanco;
    a.contractType = c.TipoContrato;
    a.contractNumber = c.NumeroContrato;
    a.contractDigit = c.DigitoContrato;
    a.responsibility = c.BoletoResponsabilidade;
    a.printNumberDigit = c.ImprimirDigitoBoleto == 1;
    a.standardNumberRule = c.NossoNumeroRegraPadrao == 1;
    return a;
}

void pessoa(boleto::Person& p, const TgbPessoa& g)
{
    p.kind = tipo(g.TipoInscricao);
    p.taxNumber = g.NumeroCPFCGC;
    p.name = g.Nome;
    p.legalName = g.RazaoSocial;
    p.beneficiaryAddress = g.EnderecoCedente;
    p.address = endereco(g.Endereco);
}

boleto::DocumentKind especie(TEspecieDocumento e)
{
    switch (e) {
    case edDuplicataMercantil:
        return boleto::DocumentKind::TradeBill;
    case edDuplicataMercantialIndicacao:
        return boleto::DocumentKind::TradeBillByIndication;
    case edFatura:
        return boleto::DocumentKind::Invoice;
    case edRecibo:
        break;
    }
    return boleto::DocumentKind::Receipt;
}

boleto::Title titulo(const TgbTitulo& g)
{
    boleto::Title t;
    t.paymentPlace = g.LocalPagamento;
    pessoa(t.beneficiary, g.Cedente);
    t.beneficiary.agreementCode = g.Cedente.CodigoConvenio;
    t.beneficiary.companyIdentification = g.Cedente.IdentificacaoEmpresa;
    t.beneficiary.companyBankCode = g.Cedente.CodigoEmpresaBanco;
    t.beneficiary.code = g.Cedente.CodigoCedente;
    t.beneficiary.codeDigit = g.Cedente.DigitoCodigoCedente;
    t.beneficiary.payerReceiptLine = g.Cedente.LinhaDigitavelRecibPagador;
    t.beneficiary.sevenDigitCode = g.Cedente.Cedente7posicoes;
    t.beneficiary.account = conta(g.Cedente.ContaBancaria);
    pessoa(t.payer, g.Sacado);
    pessoa(t.guarantor, g.SacadoAvalista);
    t.number = g.NossoNumero;
    t.documentNumber = g.NumeroDocumento;
    t.portfolio = g.Carteira;
    t.instalment = g.Parcela;
    t.julianDate = g.DataJuliana;
    t.accepted = g.AceiteDocumento == adSim;
    t.deliveryReceipt = g.ImprimeComprovanteEntrega == aSim;
    t.kind = especie(g.EspecieDocumento);
    t.processingDate = g.DataProcessamento;
    t.documentDate = g.DataDocumento;
    t.dueDate = g.DataVencimento;
    t.abatementDate = g.DataAbatimento;
    t.discountDate = g.DataDesconto;
    t.value = g.ValorDocumento;
    t.abatement = g.ValorAbatimento;
    t.discount = g.ValorDesconto;
    t.dailyInterest = g.ValorMoraJuros;
    t.deduction = g.DescontoAbatimento;
    t.instructions = g.Instrucoes;
    t.identifierType = g.TipoIdentificadorBoleto;
    t.registered = g.CobrancaRegistrada != 0;
    t.sentencesInInstructions = g.GeraObsevacaoPadraoVariaveis == 1;
    return t;
}

} // namespace U_gbTitulo

TgbCobCodBar TgbTitulo::GetCodigoBarra() const
{
    const boleto::Barcode b = boleto::makeBarcode(U_gbTitulo::titulo(*this));
    return {b.digits, b.typeableLine};
}

QString TgbTitulo::GerarPDF(const QString& Operacao, const QString& Origem, QStringList& Mensagens) const
{
    Q_UNUSED(Origem);
    if (Operacao != u"X")
        throw boleto::BoletoError(QStringLiteral("Operação de boleto \"%1\" não disponível.").arg(Operacao));
    const boleto::PdfResult pdf = boleto::writePdf(U_gbTitulo::titulo(*this), QDir::tempPath());
    Mensagens = pdf.messages;
    return pdf.path;
}

double Moeda(double Valor)
{
    return rtl::RoundTiesToEven(Valor, 4);
}

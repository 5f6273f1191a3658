/*
 * Exercises the filling of the title component from one source row. A test sets columns of fonte
 * and settings of estado, runs preenche() and reads the result in gbBoleto, so what is checked is
 * the whole path from column to component. Columns and settings stay set between fillings of the
 * same test, and several steps rely on this to show that a leftover value is ignored. The fixture
 * builds a new database, row and component for each test, so nothing passes from one test to
 * another.
 */
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Campos.h"

#include "tests/collection_boleto/BoletoFixture.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/ConvertError.h"
#include "platform/rtl/DateTime.h"

namespace {

using V = rtl::Variant;
using CamposTest = BoletoTest;

// The bank code and the portfolio are decided separately. Both banks print as 237, but 741 gets
// portfolio 19 whatever the print column holds, while 107 keeps 09.
TEST_F(CamposTest, BanksOnTheBradescoLayoutPrintAs237And741HasPortfolio19)
{
    for (double banco : {107.0, 741.0}) {
        SCOPED_TRACE(banco);
        fonte.set("CODIGO_BANCO", banco).set("CARTEIRA_IMPRESSAO", s("09"));
        preenche();
        EXPECT_EQ(gbBoleto.Cedente.ContaBancaria.Banco.Codigo, s("237"));
        EXPECT_EQ(gbBoleto.Carteira, banco == 741 ? s("19") : s("09"));
        // With the print column null, 107 still gives 09, so the portfolio then comes from
        // something other than that column.
        fonte.set("CARTEIRA_IMPRESSAO", V());
        preenche();
        EXPECT_EQ(gbBoleto.Carteira, banco == 741 ? s("19") : s("09"));
    }
    // 341 is the counter-case: a bank outside this layout keeps its own code.
    fonte.set("CODIGO_BANCO", 341.0);
    preenche();
    EXPECT_EQ(gbBoleto.Cedente.ContaBancaria.Banco.Codigo, s("341"));
}

// The code is padded with zeros on the left to nine digits, except that bank 33 uses seven as long
// as the code fits: "123" becomes "0000123", while the eight characters of "12345678" go to nine,
// "012345678".
TEST_F(CamposTest, BeneficiaryCodePatternByBank)
{
    struct Caso {
        double banco;
        const char* codigo;
        const char* esperado;
    };
    // The three cases of 33 cover below, at and above seven characters; the other banks show that
    // a seven-character code is still widened to nine.
    const Caso casos[] = {{33, "1234567", "1234567"},   {33, "12345678", "012345678"},
                          {33, "123", "0000123"},       {237, "1234567", "001234567"},
                          {104, "123456", "000123456"}, {224, "77", "000000077"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        fonte.set("CODIGO_BANCO", c.banco).set("CODIGO_CEDENTE", s(c.codigo));
        preenche();
        EXPECT_EQ(gbBoleto.Cedente.CodigoCedente, s(c.esperado));
    }
}

// The source of the agreement depends on the bank: 707 reads its operation column, 246 the payment
// agreement and 341 the company code.
TEST_F(CamposTest, DaycovalTakesItsOwnCodeAndTheOperationAsAgreement)
{
    // CODIGO_EMPRESA_BANCO is filled from the start, so that 707 and 246 are seen to pass it over.
    fonte.set("CODIGO_BANCO", 707.0)
        .set("CODIGO_CEDENTE_DAYCOVAL", s("4321"))
        .set("DIGITO_CEDENTE_DAYCOVAL", s("9"))
        .set("OPERACAO_DAYCOVAL", s("7654321"))
        .set("CODIGO_EMPRESA_BANCO", s("EMP"));
    preenche();
    EXPECT_EQ(gbBoleto.Cedente.CodigoCedente, s("000004321"));
    EXPECT_EQ(gbBoleto.Cedente.DigitoCodigoCedente, s("9"));
    EXPECT_EQ(gbBoleto.Cedente.CodigoConvenio, s("7654321"));
    fonte.set("CODIGO_BANCO", 246.0).set("CODIGO_CONVENIO_PAGAMENTO", s("5550001"));
    preenche();
    EXPECT_EQ(gbBoleto.Cedente.CodigoConvenio, s("5550001"));
    // The Daycoval and payment agreement columns are still filled here, yet 341 takes "EMP": the
    // bank decides, not which column has a value.
    fonte.set("CODIGO_BANCO", 341.0);
    preenche();
    EXPECT_EQ(gbBoleto.Cedente.CodigoConvenio, s("EMP"));
}

// The code is converted to a number before it is padded, so a letter in it stops the whole filling
// with EConvertError instead of reaching the boleto.
TEST_F(CamposTest, ABeneficiaryCodeThatIsNoNumberRaises)
{
    fonte.set("CODIGO_CEDENTE", s("12A45"));
    EXPECT_THROW(preenche(), rtl::EConvertError);
}

// Both conditions are needed: 104 with six characters and 237 with seven each leave the flag off.
// The length is that of the source text, since the padded code has nine digits in all three cases.
TEST_F(CamposTest, SevenPositionsOnlyFor104WithSevenCharacters)
{
    struct Caso {
        double banco;
        const char* codigo;
        bool sete;
    };
    for (const Caso& c :
         {Caso{104, "1234567", true}, Caso{104, "123456", false}, Caso{237, "1234567", false}}) {
        SCOPED_TRACE(c.codigo);
        fonte.set("CODIGO_BANCO", c.banco).set("CODIGO_CEDENTE", s(c.codigo));
        preenche();
        EXPECT_EQ(gbBoleto.Cedente.Cedente7posicoes, c.sete);
    }
}

// The comparison is case-sensitive, so a lower-case "s" counts as not accepted.
TEST_F(CamposTest, OnlyAnUpperCaseSAccepts)
{
    fonte.set("ACEITE_COBRANCA", s("s"));
    preenche();
    EXPECT_EQ(gbBoleto.AceiteDocumento, adNao);
    fonte.set("ACEITE_COBRANCA", s("S"));
    preenche();
    EXPECT_EQ(gbBoleto.AceiteDocumento, adSim);
}

// The contract is cut out of the identification by position. In "ABCD12345678901" characters 5 and
// 6 give the type "12", 7 to 13 the number "3456789" and 14 the digit "0"; the four letters and
// the last character are not used.
TEST_F(CamposTest, Bank453ReadsTheContractFromTheCompanyIdentification)
{
    fonte.set("CODIGO_BANCO", 453.0).set("IDENTIFICACAO_EMPRESA_COBRANCA", s("ABCD12345678901"));
    preenche();
    const TgbContaBancaria& c = gbBoleto.Cedente.ContaBancaria;
    EXPECT_EQ(c.TipoContrato, s("12"));
    EXPECT_EQ(c.NumeroContrato, s("3456789"));
    EXPECT_EQ(c.DigitoContrato, s("0"));
    EXPECT_EQ(gbBoleto.Carteira, s("CS-46"));
}

// With kind 0 the registration alone decides, CSB or CNR, even if a print portfolio is given. With
// kind 1 the print portfolio is used when there is one, and a null falls back to the choice by
// registration.
TEST_F(CamposTest, Portfolio399ByRegistrationAndKind)
{
    struct Caso {
        double registrada;
        double tipo;
        V impressao;
        const char* esperado;
    };
    // The pairs differ in one input at a time: "EE" is ignored with kind 0 and taken with kind 1,
    // and the last case has kind 1 without a print portfolio.
    const Caso casos[] = {{1, 0, V(), "CSB"},        {0, 0, V(), "CNR"},       {1, 0, V(s("EE")), "CSB"},
                          {0, 0, V(s("EE")), "CNR"}, {1, 1, V(s("EE")), "EE"}, {0, 1, V(), "CNR"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        fonte.set("CODIGO_BANCO", 399.0)
            .set("COBRANCA_REGISTRADA", c.registrada)
            .set("TIPO_COBRANCA_CARTEIRA", c.tipo)
            .set("CARTEIRA_IMPRESSAO", c.impressao);
        preenche();
        EXPECT_EQ(gbBoleto.Carteira, s(c.esperado));
    }
}

// Under METODO_H the portfolio of 422 is replaced by "02"; under METODO_A the same row gives "09".
// Only the state changes between the two fillings.
TEST_F(CamposTest, PortfolioOf422UnderMethodHAndOtherwiseTheKinds)
{
    fonte.set("CODIGO_BANCO", 422.0);
    estado.Metodo_Faturamento = s("METODO_H");
    preenche();
    EXPECT_EQ(gbBoleto.Carteira, s("02"));
    estado.Metodo_Faturamento = s("METODO_A");
    preenche();
    EXPECT_EQ(gbBoleto.Carteira, s("09"));
}

// Under METODO_C the column is a percentage of the title's value: 1000 x 0.033 / 100 = 0.33. Under
// METODO_A it is already an amount and is passed on unchanged.
TEST_F(CamposTest, DailyInterestIsAPercentageUnderMethodC)
{
    fonte.set("VALOR", 1000.0).set("MORA_DIARIA", 0.033);
    estado.Calculo_Mora = s("METODO_C");
    preenche();
    EXPECT_DOUBLE_EQ(gbBoleto.ValorMoraJuros, 0.33);
    estado.Calculo_Mora = s("METODO_A");
    preenche();
    EXPECT_DOUBLE_EQ(gbBoleto.ValorMoraJuros, 0.033);
}

// One pair of source columns ends in different component fields depending on the billing method.
// The amount is rounded to four decimals on the way, 12.34567 to 12.3457.
TEST_F(CamposTest, DiscountOrAbatementByMethodAndNoneForTheUpdatedValue)
{
    const double desconto = rtl::EncodeDate(2025, 2, 10);
    fonte.set("VALOR_DESCONTO", 12.34567)
        .set("DATA_DESCONTO", V::fromDateTime(desconto))
        .set("MORA_DIARIA", 1.5);
    // METODO_E turns the discount into an abatement together with its date, and leaves the
    // discount itself at zero.
    estado.Metodo_Faturamento = s("METODO_E");
    preenche();
    EXPECT_DOUBLE_EQ(gbBoleto.ValorAbatimento, 12.3457);
    EXPECT_DOUBLE_EQ(gbBoleto.DataAbatimento, desconto);
    EXPECT_DOUBLE_EQ(gbBoleto.ValorDesconto, 0);
    // METODO_C also uses the abatement but carries no date. The zero shows as well that the date
    // of the filling before does not linger.
    estado.Metodo_Faturamento = s("METODO_C");
    preenche();
    EXPECT_DOUBLE_EQ(gbBoleto.ValorAbatimento, 12.3457);
    EXPECT_DOUBLE_EQ(gbBoleto.DataAbatimento, 0);
    // METODO_A keeps it as a discount, and the abatement written by the two fillings before must
    // be back at zero.
    estado.Metodo_Faturamento = s("METODO_A");
    preenche();
    EXPECT_DOUBLE_EQ(gbBoleto.ValorDesconto, 12.3457);
    EXPECT_DOUBLE_EQ(gbBoleto.DataDesconto, desconto);
    EXPECT_DOUBLE_EQ(gbBoleto.ValorAbatimento, 0);
    EXPECT_DOUBLE_EQ(gbBoleto.ValorMoraJuros, 1.5);
    // With option 2 the discount, its date and the daily interest are all zero although their
    // columns are still filled, while the document value stays as in the row.
    estado.OpcaoValor = 2;
    preenche();
    EXPECT_DOUBLE_EQ(gbBoleto.ValorDocumento, 1000);
    EXPECT_DOUBLE_EQ(gbBoleto.ValorDesconto, 0);
    EXPECT_DOUBLE_EQ(gbBoleto.DataDesconto, 0);
    EXPECT_DOUBLE_EQ(gbBoleto.ValorMoraJuros, 0);
}

// Non-digits are dropped and the rest is padded to fourteen digits; a longer number is kept whole,
// not cut.
TEST_F(CamposTest, GuarantorTaxNumberHasAtLeastFourteenDigits)
{
    struct Caso {
        const char* texto;
        const char* esperado;
    };
    // A text without any digit gives fifteen zeros, whereas "000" does have digits and is padded
    // to fourteen. The last case has fifteen digits and passes unchanged.
    const Caso casos[] = {{"12.345.678/0001-95", "12345678000195"},
                          {"123", "00000000000123"},
                          {"sem número", "000000000000000"},
                          {"", "000000000000000"},
                          {"000", "00000000000000"},
                          {"123.456.789-012345", "123456789012345"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(formatarCnpjAvalista(s(c.texto)), s(c.esperado));
    }
    // The same rule must hold through the filling, where the print flag makes the guarantor
    // columns count.
    fonte.set("IMPRIME_SACADOR_AVALISTA", 1.0)
        .set("SACADOR_AVALISTA", s("FOMENTO SA"))
        .set("SACADOR_AVALISTA_CNPJ", s("123"));
    preenche();
    EXPECT_EQ(gbBoleto.SacadoAvalista.Nome, s("FOMENTO SA"));
    EXPECT_EQ(gbBoleto.SacadoAvalista.NumeroCPFCGC, s("00000000000123"));
}

// The component keeps no trace of the title before: guarantor, address,
// agreement and document kind start over.
TEST_F(CamposTest, EachTitleStartsFromTheComponentsStartValues)
{
    // The first title takes the optional branches so that there is something to leave behind. The
    // spaces around "DMI" check that the kind is trimmed before it is looked up.
    fonte.set("BANCO_CORRESPONDENTE", 320.0)
        .set("SACADOR_AVALISTA", s("FOMENTO SA"))
        .set("SACADOR_AVALISTA_CNPJ", s("99"))
        .set("ESPECIE_BOLETO", s(" DMI "))
        .set("CODIGO_BANCO", 246.0)
        .set("CODIGO_CONVENIO_PAGAMENTO", s("5550001"))
        .set("IMPRIME_ENDERECO_CEDENTE", 1.0)
        .set("ENDERECO_CEDENTE", s("RUA A, 1"));
    // A dataset row can be changed only between Edit and Post.
    parametrosFinanceiro.Edit();
    parametrosFinanceiro.FieldByName(s("IMPRIME_COMPROVANTE_ENTREGA")).SetAsFloat(1);
    parametrosFinanceiro.Post();
    preenche();
    EXPECT_EQ(gbBoleto.SacadoAvalista.Nome, s("FOMENTO SA"));
    EXPECT_EQ(gbBoleto.EspecieDocumento, edDuplicataMercantialIndicacao);
    EXPECT_EQ(gbBoleto.Cedente.RazaoSocial, s("FRIGORIFICO KORDA S/A"));
    EXPECT_EQ(gbBoleto.Cedente.NumeroCPFCGC, s("001234567000189"));
    EXPECT_EQ(gbBoleto.Cedente.Endereco.Rua, s("AV. INDUSTRIAL, 500"));
    // The field holds eight characters, so the postcode ends after the second digit behind the
    // hyphen.
    EXPECT_EQ(gbBoleto.Cedente.Endereco.CEP.Texto(), s("79100-00"));
    EXPECT_EQ(gbBoleto.Cedente.Endereco.Estado.Texto(), s("MS"));
    EXPECT_EQ(gbBoleto.Cedente.CodigoConvenio, s("5550001"));
    EXPECT_EQ(gbBoleto.Cedente.EnderecoCedente, s("RUA A, 1"));
    EXPECT_EQ(gbBoleto.ImprimeComprovanteEntrega, aSim);

    // The guarantor, address and payment agreement columns keep their old values on purpose. Only
    // the bank, the correspondent and the print flag change, so empty fields prove that the
    // component was reset and that the conditions are honoured.
    fonte.set("BANCO_CORRESPONDENTE", V())
        .set("ESPECIE_BOLETO", s("XX"))
        .set("CODIGO_BANCO", 237.0)
        .set("CODIGO_EMPRESA_BANCO", s("EMP"))
        .set("IMPRIME_ENDERECO_CEDENTE", 0.0);
    // The parameter dataset is left without a row, and the delivery receipt must then be off.
    linhaUnica(parametrosFinanceiro, {{"IMPRIME_COMPROVANTE_ENTREGA", 0.0}}, false);
    preenche();
    EXPECT_EQ(gbBoleto.SacadoAvalista.Nome, QString());
    EXPECT_EQ(gbBoleto.SacadoAvalista.NumeroCPFCGC, QString());
    EXPECT_EQ(gbBoleto.EspecieDocumento, edRecibo);
    EXPECT_EQ(gbBoleto.Cedente.RazaoSocial, QString());
    EXPECT_EQ(gbBoleto.Cedente.Endereco.Rua, QString());
    EXPECT_EQ(gbBoleto.Cedente.CodigoConvenio, s("EMP"));
    EXPECT_EQ(gbBoleto.Cedente.EnderecoCedente, QString());
    EXPECT_EQ(gbBoleto.ImprimeComprovanteEntrega, aNao);
}

// The filling closes the agency query after reading it, so it has to be open again before the next
// filling; preenche() takes care of that. The values needed later are therefore kept in estado,
// the six agency values joined by bars.
TEST_F(CamposTest, AgencyDataIsKeptForTheHomologationCheckAndTheQueryClosed)
{
    preenche();
    const TgbContaBancaria& c = gbBoleto.Cedente.ContaBancaria;
    EXPECT_EQ(c.CodigoAgencia, s("1234"));
    EXPECT_EQ(c.PostoAgencia, s("02"));
    EXPECT_EQ(c.NumeroContaCorrespondente, s("12345"));
    EXPECT_EQ(estado.V_PostoAgencia, s("02"));
    EXPECT_EQ(estado.V_DadosAgenciaBoleto, s("1234|5|0057|1|12345|7"));
    EXPECT_FALSE(agencia.Active());
}

// The order of preference is the title's own text, then the fixed sentence for 341, then the city.
// LOCAL_PAGAMENTO is set last and wins although the bank is still 341.
TEST_F(CamposTest, PaymentPlaceTheTitlesOrItauOrThePayersCity)
{
    preenche();
    EXPECT_EQ(gbBoleto.LocalPagamento, s("CAMPO GRANDE"));
    fonte.set("CODIGO_BANCO", 341.0);
    preenche();
    EXPECT_EQ(gbBoleto.LocalPagamento, s("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ"));
    fonte.set("LOCAL_PAGAMENTO", s("PAGÁVEL EM QUALQUER AGÊNCIA"));
    preenche();
    EXPECT_EQ(gbBoleto.LocalPagamento, s("PAGÁVEL EM QUALQUER AGÊNCIA"));
    // A component that was never filled has a default sentence of its own, which the filling
    // replaces even when the title has no text.
    EXPECT_EQ(TgbTitulo().LocalPagamento, s("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
}

TEST_F(CamposTest, TitleDataPayerAndNumbers)
{
    // The processing date comes from the clock, so the clock is fixed at noon, half a day after
    // midnight, to make the comparison exact.
    const rtl::FixedNow agora(rtl::EncodeDate(2025, 1, 24) + 0.5);
    // The two null columns test fallbacks: the beneficiary becomes the company's name and the
    // responsibility becomes "B".
    fonte.set("NOME_CEDENTE", V())
        .set("BOLETO_RESPONSABILIDADE", V())
        .set("VENCIMENTO_JULIANO", s("0535"))
        .set("PARCELA", s("002"))
        .set("TIPO_INSCRICAO", s("F"))
        .set("CNPJ_CLIENTE", s("123.456.789-09"));
    preenche();
    EXPECT_EQ(gbBoleto.Cedente.Nome, s("FRIGORIFICO KORDA S/A"));
    EXPECT_EQ(gbBoleto.Cedente.ContaBancaria.BoletoResponsabilidade, s("B"));
    EXPECT_EQ(gbBoleto.NumeroDocumento, s("NF 1234-1"));
    EXPECT_EQ(gbBoleto.NossoNumero, s("123"));
    EXPECT_EQ(gbBoleto.DataJuliana, s("0535"));
    EXPECT_EQ(gbBoleto.Parcela, s("002"));
    EXPECT_DOUBLE_EQ(gbBoleto.DataProcessamento, rtl::EncodeDate(2025, 1, 24) + 0.5);
    EXPECT_DOUBLE_EQ(gbBoleto.DataVencimento, rtl::EncodeDate(2025, 2, 22));
    EXPECT_EQ(gbBoleto.Sacado.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(gbBoleto.Sacado.NumeroCPFCGC, s("123.456.789-09"));
    EXPECT_EQ(gbBoleto.Sacado.Endereco.Estado.Texto(), s("MS"));

    // A company's number is reduced to its digits and padded to fifteen, "12.345.678/0001-95" to
    // "012345678000195", whereas the person's number above kept its punctuation.
    fonte.set("TIPO_INSCRICAO", s("J"))
        .set("CNPJ_CLIENTE", s("12.345.678/0001-95"))
        .set("CODIGO_BANCO", 604.0);
    // Both names are filled, so the result shows that 604 prefers NOME_BENEFICIARIO.
    fonte.set("NOME_BENEFICIARIO", s("BENEFICIARIO 604")).set("NOME_CEDENTE", s("NOME PROPRIO"));
    preenche();
    EXPECT_EQ(gbBoleto.Sacado.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(gbBoleto.Sacado.NumeroCPFCGC, s("012345678000195"));
    EXPECT_EQ(gbBoleto.Cedente.Nome, s("BENEFICIARIO 604"));
}

// Two conditions govern the amount: the parameter must ask for it, and the instruction text must
// not already state it, or the boleto would show the abatement twice.
TEST_F(CamposTest, AbatementGoesIntoTheBoletoOnlyWhenAskedAndNotInTheText)
{
    fonte.set("DESCONTO_ABATIMENTO", 25.5);
    preenche();
    EXPECT_DOUBLE_EQ(gbBoleto.DescontoAbatimento, 0);
    linhaUnica(parametros, {{"DESCONTO_ABATIMENTO_BOLETO", 1.0}});
    preenche();
    EXPECT_DOUBLE_EQ(gbBoleto.DescontoAbatimento, 25.5);
    // The bank's text now contains the placeholder. The filling notes this in
    // ObservacaoValorAbatimento and brings the amount back to zero although the parameter is still
    // 1.
    exec("INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME, OBSERVACAO_BOLETO) "
         "VALUES (237, 'BRADESCO', 'Abatimento de <valor abatimento>.')");
    preenche();
    EXPECT_EQ(estado.ObservacaoValorAbatimento, 1);
    EXPECT_DOUBLE_EQ(gbBoleto.DescontoAbatimento, 0);
}

} // namespace

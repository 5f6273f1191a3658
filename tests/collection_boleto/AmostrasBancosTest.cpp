// The free fields of the banks checked against their own published layouts:
// the barcode and the typeable line of each case, as the bank's boleto
// carries them.
#include "BoletoFixture.h"

#include "module/collection/U_gbTitulo.h"
#include "module/framework/U_Utilitarios_Digitos.h"

#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

namespace {

struct Amostra {
    const char* caso;
    // Where the layout and the case come from.
    const char* fonte;
    const char* banco;
    const char* agencia;
    const char* digitoAgencia;
    const char* conta;
    const char* digitoConta;
    const char* carteira;
    const char* convenio; // the operation of the platform's banks
    const char* nossoNumero;
    double valor;
    int ano, mes, dia;
    const char* codigo;
    const char* linha;
};

// Safra's registered collection: "7", agency and digit (5), account and
// digit (9), number (8) and its modulo-11 digit, "2". Both boletos are the
// published ones of the brcobranca project's Safra tests
// (spec/brcobranca/boleto/safra_spec.rb, "Montar código de barras"), whose
// layout table is Safra's own ("FORMATAÇÃO DO CÓDIGO DE BARRAS - COBRANÇA
// REGISTRADA", transcribed in lib/brcobranca/boleto/safra.rb); ACBr's Safra
// unit (ACBrBancoSafra.pas) takes the same sizes and the same digit rule.
//
// Daycoval (707), Fibra (224), ABC Brasil (246), Industrial do Brasil (604)
// and Pine (643) share one collection platform: agency (4), portfolio (3),
// operation (7), number (10) and the number's modulo-10 digit over agency,
// portfolio and number, as ACBr (ACBrBancoDaycoval.pas,
// ACBrBancoIndustrialBrasil.pas) and laravel-boleto (Daycoval.php, Fibra.php,
// Pine.php, Abc.php and their CalculoDV) transcribe the banks' manuals. No
// published boleto of these banks was found: their cases were worked out by
// hand from those layouts and FEBRABAN's barcode (modulo 11) and typeable
// line (modulo 10) rules, the same rules that reproduce Safra's published
// boletos above.
const Amostra kAmostras[] = {
    {"Safra 180,84", "brcobranca safra_spec.rb", "422", "0040", "0", "00027824", "7", "", "", "26173001",
     180.84, 2025, 2, 23, "42296100100000180847004000002782472617300112",
     "42297004080000278247226173001129610010000018084"},
    {"Safra 5.543,05", "brcobranca safra_spec.rb", "422", "1150", "0", "00627672", "9", "", "", "50153004",
     5543.05, 2016, 3, 30, "42291674900005543057115000062767295015300452",
     "42297115040006276729850153004523167490000554305"},
    {"Daycoval", "ACBrBancoDaycoval.pas, laravel-boleto Daycoval.php", "707", "0001", "", "", "", "121",
     "1234567", "12345", 1234.56, 2025, 2, 22, "70798100000001234560001121123456700000123458",
     "70790001182112345670500001234582810000000123456"},
    {"Fibra", "laravel-boleto Fibra.php", "224", "0012", "", "", "", "112", "7654321", "987", 250.0, 2025, 2,
     22, "22496100000000250000012112765432100000009877", "22490012111276543210400000098772610000000025000"},
    {"ABC Brasil", "laravel-boleto Abc.php", "246", "0001", "", "", "", "110", "321", "54321", 99.9, 2025, 2,
     22, "24698100000000099900001110000032100000543211", "24690001171000003210100005432117810000000009990"},
    {"Industrial do Brasil", "ACBrBancoIndustrialBrasil.pas", "604", "0001", "", "", "", "121", "4567", "42",
     1500.0, 2025, 2, 22, "60492100000001500000001121000456700000000425",
     "60490001172100045670300000004259210000000150000"},
    {"Pine", "laravel-boleto Pine.php", "643", "0010", "", "", "", "121", "777", "12000", 10.01, 2025, 2, 22,
     "64391100000000010010010121000077700000120008", "64390010142100007770700001200088110000000001001"},
};

} // namespace

TEST(AmostrasBancos, BarcodeAndTypeableLineOfEachBanksLayout)
{
    for (const Amostra& a : kAmostras) {
        SCOPED_TRACE(std::string(a.caso) + " (" + a.fonte + ")");
        TgbTitulo t;
        t.Cedente.ContaBancaria.Banco.Codigo = s(a.banco);
        t.Cedente.ContaBancaria.CodigoAgencia = s(a.agencia);
        t.Cedente.ContaBancaria.DigitoAgencia = s(a.digitoAgencia);
        t.Cedente.ContaBancaria.NumeroConta = s(a.conta);
        t.Cedente.ContaBancaria.DigitoConta = s(a.digitoConta);
        t.Cedente.CodigoConvenio = s(a.convenio);
        t.Carteira = s(a.carteira);
        t.NossoNumero = s(a.nossoNumero);
        t.ValorDocumento = a.valor;
        t.DataVencimento = rtl::EncodeDate(a.ano, a.mes, a.dia);
        const TgbCobCodBar b = t.GetCodigoBarra();
        EXPECT_EQ(b.Codigo, s(a.codigo));
        EXPECT_EQ(b.LinhaDigitavel, s(a.linha));
        EXPECT_TRUE(ValidaCodigoBarrasBoleto(b.Codigo));
        EXPECT_TRUE(ValidaLinhaDigitavel(b.LinhaDigitavel));
    }
}

#include "TituloFixture.h"

#include "Datas.h"
#include "module/payables/U_Titulo_Pagar_Valor.h"
#include "platform/rtl/DateTime.h"

#include <QToolButton>

// The value due today, on Monday 11/03/2024.
TEST(ValorAtualizadoHojeTest, MultaJurosEDescontos)
{
    const double segunda = Dia(2024, 3, 11);
    const auto titulo = [](double vencimento) {
        TValorTitulo t;
        t.Valor = 1000;
        t.Multa = 20;
        t.MoraDiaria = 0.33;
        t.VencimentoOriginal = vencimento;
        return t;
    };
    const struct {
        const char* nome;
        TValorTitulo titulo;
        double esperado;
    } casos[] = {
        {"sexta: três dias de juros", titulo(Dia(2024, 3, 8)), 1020.99},
        {"sábado: vence na segunda", titulo(Dia(2024, 3, 9)), 1000.00},
        {"domingo: vence na segunda", titulo(Dia(2024, 3, 10)), 1000.00},
        {"a vencer", titulo(Dia(2024, 3, 20)), 1000.00},
        {"liquidado",
         [&] {
             TValorTitulo t = titulo(Dia(2024, 3, 1));
             t.Liquidado = true;
             return t;
         }(),
         0},
        {"desconto de 10% até hoje",
         [&] {
             TValorTitulo t;
             t.Valor = 500;
             t.VencimentoOriginal = Dia(2024, 3, 11);
             t.TemDataDesconto = true;
             t.DataDesconto = segunda;
             t.Desconto = 10;
             t.DescontoPercentual = true;
             return t;
         }(),
         450},
        {"desconto diário e taxa de boleto",
         [&] {
             TValorTitulo t;
             t.Valor = 500;
             t.VencimentoOriginal = Dia(2024, 3, 15);
             t.DescontoDiario = 2;
             t.TaxaBoleto = 3.5;
             return t;
         }(),
         495.5},
        {"abatimento com desconto diário",
         [&] {
             TValorTitulo t;
             t.Valor = 500;
             t.Abatimento = 100;
             t.VencimentoOriginal = Dia(2024, 3, 13);
             t.DescontoDiario = 1;
             t.ValorJuros = 7;
             return t;
         }(),
         405},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_NEAR(ValorAtualizadoHoje(caso.titulo, segunda), caso.esperado, 1e-9);
    }
}

// A new title in a foreign currency takes its national value at today's rate.
TEST_F(TituloTest, NovoTituloEmMoedaEstrangeira)
{
    Executa(u"DELETE FROM KORDA_FIN.VALOR_INDICE_DIA"_s);
    Executa(u"INSERT INTO KORDA_FIN.VALOR_INDICE_DIA (CODIGO_INDICE, DATA, VALOR) VALUES "
            u"(1, TRUNC(SYSDATE) - 10, 1), (2, TRUNC(SYSDATE) - 10, 5.2)"_s);
    AbreChave(rtl::Variant(1));
    const struct {
        int indice;
        double titulo, total;
    } casos[] = {{2, 520, 100}, {1, 100, 100}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.indice);
        Q().Insert();
        F("CODIGO_INDICE").SetAsInteger(caso.indice);
        F("VALOR").SetAsFloat(100);
        lista->Detalhe()->DBEdit7Exit(lista->Detalhe()->DBEdit7);
        EXPECT_DOUBLE_EQ(F("VALOR_TITULO").AsFloat(), caso.titulo);
        EXPECT_DOUBLE_EQ(F("VALOR_TOTAL").AsFloat(), caso.total);
        EXPECT_DOUBLE_EQ(F("VALOR_ABERTO").AsFloat(), 100);
        Q().Cancel();
    }
    Q().Insert();
    F("CODIGO_INDICE").SetAsInteger(2);
    F("VALOR").SetAsFloat(100);
    lista->Detalhe()->DBEdit7Exit(lista->Detalhe()->DBEdit7);
    EXPECT_DOUBLE_EQ(F("VALOR_ATUALIZADO").AsFloat(), 520);
    EXPECT_DOUBLE_EQ(F("COTACAO_HOJE").AsFloat(), 5.2);
}

TEST_F(TituloTest, FinePercentAndDailyInterest)
{
    AbreChave(rtl::Variant(Chave(u"1520/2"_s)));
    Q().Edit();
    F("VALOR").SetAsFloat(1000);
    F("JUROS_MULTA").SetAsFloat(2);
    F("JUROS_MORA").SetAsFloat(0.033);
    F("VALOR_JUROS").SetAsFloat(15);
    lista->Detalhe()->DBEdit7Exit(lista->Detalhe()->DBEdit7);
    EXPECT_DOUBLE_EQ(F("MULTA").AsFloat(), 20);
    EXPECT_DOUBLE_EQ(F("MORA_DIARIA").AsFloat(), 0.33);
    EXPECT_EQ(F("VALOR_JUROS").AsFloat(), 0) << "daily interest and a fixed interest exclude each other";
}

TEST_F(TituloTest, GravaSemNumeroOuEspecie)
{
    const struct {
        const char* campo;
        const char16_t* mensagem;
    } casos[] = {
        {"NUMERO_TITULO", u"Numero do Titulo Precisa Ser Preenchido !"},
        {"CODIGO_ESPECIE", u"Espécie de Título não permitida para o usuário! Por favor, verifique!"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.campo);
        AbreChave(rtl::Variant(Chave(u"1520/2"_s)));
        Q().Edit();
        F(caso.campo).SetAsString(QString());
        F("OBSERVACAO").SetAsString(u"SEM NUMERO"_s);
        ui::testing::DialogScript script;
        script.expect(QString::fromUtf16(caso.mensagem)).ofType(ui::mtError);
        EXPECT_THROW(lista->Detalhe()->B_GravaClick(lista->Detalhe()->B_Grava), rtl::AbortException);
        EXPECT_EQ(script.pending(), 0u);
        Q().Cancel();
    }
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE OBSERVACAO = 'SEM NUMERO'"_s).toInt(),
              0);
}

// A payment and its reversal net to zero; payments of modality rows are left out.
TEST_F(TituloTest, SomaBaixasSemModalidade)
{
    const double chave = Chave(u"1520/1"_s);
    const QString k = QString::number(chave);
    Executa(
        u"INSERT INTO KORDA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
        u"SEQUENCIAL_CONTA_CORRENTE, "
        u"TIPO_MOVIMENTO, DOCUMENTO, DATA, USUARIO) VALUES (10, 1, 'DEB', '1', TRUNC(SYSDATE) - 3, 'DEMO'), "
        u"(11, 1, 'CRE', '2', TRUNC(SYSDATE) - 2, 'DEMO')"_s);
    Executa(
        u"INSERT INTO KORDA_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, SEQUENCIAL_MOVIMENTO_BANCARIO, "
        u"SEQUENCIAL_MOVIMENTO_ESTORNADO, DATA, USUARIO) VALUES (1, 11, 10, TRUNC(SYSDATE) - 2, 'DEMO')"_s);
    Executa(u"INSERT INTO KORDA_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, "
            u"VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO) VALUES (1, "_s +
            k + u", 300, 300, 1)"_s);
    AbreChave(rtl::Variant(chave));
    TF_Titulo_Pagar_Detalhe& editor = *lista->Detalhe();
    EXPECT_EQ(editor.SomaBaixasSemModalidade(), 0);
    EXPECT_EQ(editor.Q_Baixa.RecordCount(), 2) << "the payment and its reversal";

    Executa(u"INSERT INTO KORDA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
            u"SEQUENCIAL_MOVIMENTO_BANCARIO, DATA_PAGAMENTO, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO, "
            u"ID_TITULO_PAGAR_MODALIDADE) VALUES (20, "_s +
            k + u", 10, TRUNC(SYSDATE) - 1, 1000, 1000, 1, NULL), (21, "_s + k +
            u", 10, TRUNC(SYSDATE), 400, 400, 1, 7)"_s);
    EXPECT_EQ(editor.SomaBaixasSemModalidade(), 1000);
    EXPECT_EQ(editor.Q_Baixa.RecordCount(), 3);
}

// A national-currency title shown read-only is not put into edit by the
// exchange-closing rule; one opened for change gets its closing cleared.
TEST_F(TituloTest, FechamentoCambioNaoEditaTituloSomenteLeitura)
{
    TF_Titulo_Pagar_Detalhe& editor = *lista->Detalhe();
    AbreChave(rtl::Variant(Chave(u"1533"_s)));
    editor.AtivaOuDesativa = false;
    editor.VerificaFechamentoCambio();
    EXPECT_EQ(Q().State(), db::DataSetState::Browse);
    EXPECT_FALSE(editor.pnlFechamentoCambio->isVisibleTo(&editor));

    editor.AtivaOuDesativa = true;
    editor.VerificaFechamentoCambio();
    EXPECT_EQ(Q().State(), db::DataSetState::Edit);
    EXPECT_EQ(F("VALOR_FECHAMENTO_CAMBIO").AsFloat(), 0);
    Q().Cancel();

    Q().Edit();
    F("CODIGO_INDICE").SetAsInteger(2);
    editor.VerificaFechamentoCambio();
    EXPECT_TRUE(editor.pnlFechamentoCambio->isVisibleTo(&editor));
}

TEST_F(TituloTest, DatasDeVencimentoEDesconto)
{
    TF_Titulo_Pagar_Detalhe& editor = *lista->Detalhe();
    AbreChave(rtl::Variant(Chave(u"1520/2"_s)));
    Q().Edit();
    F("DATA_VENCIMENTO").Clear();
    {
        ui::testing::DialogScript script;
        script.expect(u"Atenção! Informe a data de vencimento! "_s).ofType(ui::mtInformation);
        EXPECT_THROW(editor.DBDateEdit3Exit(editor.DBDateEdit3), rtl::AbortException);
        EXPECT_EQ(script.pending(), 0u);
    }
    const struct {
        double desconto;
        bool aceita;
    } casos[] = {{Dia(2024, 5, 10), true}, {Dia(2024, 5, 11), false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.aceita);
        F("DATA_VENCIMENTO").SetAsDateTime(Dia(2024, 5, 10));
        F("DATA_DESCONTO").SetAsDateTime(caso.desconto);
        ui::testing::DialogScript script;
        if (!caso.aceita)
            script
                .expect(
                    u"ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do "
                    u"Título!"_s)
                .ofType(ui::mtInformation);
        editor.DBDateEdit4Exit(editor.DBDateEdit4);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(F("DATA_DESCONTO").IsNull(), !caso.aceita);
    }
    F("MORA_DIARIA").SetAsFloat(0.33);
    F("JUROS_MORA").SetAsFloat(0.033);
    F("VALOR_JUROS").SetAsFloat(12);
    editor.DBEdit12Exit(editor.DBEdit12);
    EXPECT_EQ(F("MORA_DIARIA").AsFloat(), 0);
    EXPECT_EQ(F("JUROS_MORA").AsFloat(), 0);
    F("DESCONTO").SetAsFloat(5);
    F("DATA_DESCONTO").SetAsDateTime(Dia(2024, 5, 1));
    F("DESCONTO_DIARIO").SetAsFloat(1);
    editor.DBEdit16Exit(editor.DBEdit16);
    EXPECT_EQ(F("DESCONTO").AsFloat(), 0);
    EXPECT_TRUE(F("DATA_DESCONTO").IsNull());
}

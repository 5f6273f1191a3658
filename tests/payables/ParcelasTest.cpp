#include "TituloFixture.h"

#include "Datas.h"
#include "module/payables/U_GerarParcelasContasPagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/os/RecordingShell.h"
#include "platform/rtl/DateTime.h"

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class ParcelasTest : public TituloTest {
public:
    TF_Titulo_Pagar_Detalhe& Abre(const QString& numero)
    {
        AbreChave(rtl::Variant(Chave(numero)));
        TF_Titulo_Pagar_Detalhe& e = *lista->Detalhe();
        e.AtivaOuDesativa = true;
        return e;
    }

    // The generator run on the open title: n instalments every 30 days from the start.
    void Gera(int n, double inicio)
    {
        TF_GerarParcelasContasPagar& g = *F_GerarParcelasContasPagar;
        g.FormShow(nullptr);
        g.Edit1->setText(QString::number(n));
        g.setModoVencimento(TVencimentoParcela::ProjecaoDias);
        g.cxDateEdit1->setDate(inicio);
        g.B_OKClick();
    }

    void Custo(int id, const QString& numero, double valor)
    {
        Executa(u"INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
                u"CODIGO_EMPENHO, VALOR) VALUES ("_s +
                QString::number(id) + u", "_s + QString::number(Chave(numero)) + u", 7, "_s +
                QString::number(valor) + u")"_s);
    }

    int Titulos(const QString& condicao)
    {
        return Valor(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE "_s + condicao).toInt();
    }
};

TEST(NumeroParcelaTest, NumerosDasNovasParcelas)
{
    const struct {
        const char16_t* origem;
        int n;
        QStringList esperados;
    } casos[] = {{u"123-1", 3, {u"123-2"_s, u"123-3"_s, u"123-4"_s}},
                 {u"123/1/3", 2, {u"123-2/3"_s, u"123-3/3"_s}},
                 {u"123", 2, {u"123-2"_s, u"123-3"_s}},
                 {u"ABC-X", 2, {u"ABC-1"_s, u"ABC-2"_s}},
                 {u"NF-", 1, {u"NF-2"_s}}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(QString::fromUtf16(caso.origem).toStdString());
        const TNumeroParcela p = SeparaNumeroParcela(QString::fromUtf16(caso.origem));
        QStringList numeros;
        for (int k = 1; k <= caso.n; ++k)
            numeros << NumeroParcela(p, p.parcela + k);
        EXPECT_EQ(numeros, caso.esperados);
    }
}

TEST(NumeroParcelaTest, VencimentosDasNovasParcelas)
{
    const struct {
        const char* nome;
        TVencimentoParcela modo;
        double inicio;
        std::vector<double> esperados;
    } casos[] = {
        {"projeção de 30 dias",
         TVencimentoParcela::ProjecaoDias,
         Dia(2025, 1, 10),
         {Dia(2025, 2, 9), Dia(2025, 3, 11), Dia(2025, 4, 10)}},
        {"dia fixo no fim do mês",
         TVencimentoParcela::DiaFixo,
         Dia(2025, 1, 31),
         {Dia(2025, 2, 28), Dia(2025, 3, 31)}},
        {"dia fixo", TVencimentoParcela::DiaFixo, Dia(2024, 11, 15), {Dia(2024, 12, 15), Dia(2025, 1, 15)}},
        {"data fixa", TVencimentoParcela::DataFixa, Dia(2025, 1, 10), {Dia(2025, 1, 10), Dia(2025, 1, 10)}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::vector<double> datas;
        double anterior = caso.inicio;
        for (int i = 1; i <= int(caso.esperados.size()); ++i)
            datas.push_back(anterior = VencimentoParcela(caso.modo, caso.inicio, anterior, i, 30));
        EXPECT_EQ(datas, caso.esperados);
    }
}

TEST_F(ParcelasTest, ParcelasCopiamOTituloESeuCusto)
{
    Executa(u"INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (7, 'ALUGUEIS')"_s);
    Custo(1, u"ALUGUEL-12"_s, 100);
    Custo(2, u"ALUGUEL-12"_s, 150);
    Abre(u"ALUGUEL-12"_s);
    ui::testing::DialogScript script;
    script.expect(u"Confirma a criação das parcelas?"_s).ofType(ui::mtConfirmation).answer(ui::mrYes);
    script.expect(u"Parcelas geradas com sucesso !"_s).ofType(ui::mtInformation);
    Gera(2, Dia(2025, 1, 10));
    EXPECT_EQ(script.pending(), 0u);
    const auto parcela = [&](const QString& numero, const char* coluna) {
        return Valor(u"SELECT "_s + QString::fromUtf8(coluna) +
                     u" FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '"_s + numero + u"'"_s);
    };
    EXPECT_DOUBLE_EQ(parcela(u"ALUGUEL-13"_s, "VALOR").toFloat(), 500);
    EXPECT_DOUBLE_EQ(std::floor(parcela(u"ALUGUEL-13"_s, "DATA_VENCIMENTO").toDateTime()), Dia(2025, 2, 9));
    EXPECT_DOUBLE_EQ(std::floor(parcela(u"ALUGUEL-14"_s, "DATA_VENCIMENTO_ORIGINAL").toDateTime()),
                     Dia(2025, 3, 11));
    EXPECT_EQ(parcela(u"ALUGUEL-14"_s, "ORIGEM").toString(), u"D"_s);
    EXPECT_EQ(parcela(u"ALUGUEL-14"_s, "CODIGO_FORNECEDOR").toInt(), 102);
    EXPECT_DOUBLE_EQ(F_GerarParcelasContasPagar->v_new_sequencial, Chave(u"ALUGUEL-14"_s));
    const auto copia = [&](const char* ordem) {
        return Valor(u"SELECT C.VALOR FROM KORDA_FIN.CUSTO_TITULO_PAGAR C, KORDA_FIN.TITULO_PAGAR T "
                     u"WHERE T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR AND T.NUMERO_TITULO = "
                     u"'ALUGUEL-13' ORDER BY C.ID_CUSTO_TITULO_PAGAR "_s +
                     QString::fromUtf8(ordem))
            .toFloat();
    };
    EXPECT_DOUBLE_EQ(copia("ASC"), 100);
    EXPECT_DOUBLE_EQ(copia("DESC"), 400) << "the last row takes up the difference";
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_FIN.CUSTO_TITULO_PAGAR"_s).toInt(), 6);
}

// A refusal part of the way leaves none of the set behind.
TEST_F(ParcelasTest, NumeroRepetidoNaoGravaNenhumaParcela)
{
    Executa(u"INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, CODIGO_EMPRESA, "
            u"SEQUENCIAL_ESPECIE_TITULO, CODIGO_FORNECEDOR, VALOR) "
            u"SELECT 900, 'ALUGUEL-14', CODIGO_EMPRESA, SEQUENCIAL_ESPECIE_TITULO, CODIGO_FORNECEDOR, 1 "
            u"FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = 'ALUGUEL-12'"_s);
    Abre(u"ALUGUEL-12"_s);
    ui::testing::DialogScript script;
    script.expect(u"Confirma a criação das parcelas?"_s).answer(ui::mrYes);
    script
        .expect(
            u"Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie "
            u"e empresa!"_s)
        .ofType(ui::mtWarning);
    EXPECT_THROW(Gera(3, Dia(2025, 1, 10)), rtl::AbortException);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Titulos(u"NUMERO_TITULO IN ('ALUGUEL-13', 'ALUGUEL-15')"_s), 0);
    EXPECT_EQ(F_GerarParcelasContasPagar->v_new_sequencial, 0);
}

// The last instalment of an invoice's title takes what is left of the
// invoice, and never more than the invoice holds.
TEST_F(ParcelasTest, UltimaParcelaDaNotaFicaComORestante)
{
    const QString nota =
        u"SEQUENCIAL_NOTA_ENTRADA = (SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_FIN.TITULO_PAGAR "
        u"WHERE NUMERO_TITULO = '1520/2')"_s;
    Abre(u"1520/2"_s);
    {
        ui::testing::DialogScript script;
        script.expect(u"Confirma a criação das parcelas?"_s).answer(ui::mrYes);
        script
            .expect(
                u"Operação não permitida! O valor das parcelas ultrapassa o valor total da nota de entrada!"_s)
            .ofType(ui::mtWarning);
        EXPECT_THROW(Gera(1, Dia(2025, 1, 10)), rtl::AbortException);
        EXPECT_EQ(script.pending(), 0u);
    }
    EXPECT_EQ(Titulos(nota), 2) << "an invoice already paid in full takes no instalment";
    Executa(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 20000 WHERE "_s + nota);
    ui::testing::DialogScript script;
    script.expect(u"Confirma a criação das parcelas?"_s).answer(ui::mrYes);
    script.expect(u"Parcelas geradas com sucesso !"_s);
    Gera(1, Dia(2025, 1, 10));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_DOUBLE_EQ(
        Valor(u"SELECT VALOR FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '1520-3'"_s).toFloat(),
        1549.25);
    EXPECT_EQ(F_GerarParcelasContasPagar->Label7->text(), u"1.549,25"_s);
    EXPECT_EQ(Titulos(nota), 3);
}

TEST_F(ParcelasTest, RateioConfereComOValor)
{
    Executa(u"UPDATE KORDA_FIN.ESPECIE_TITULO SET OBRIGATORIO_RATEIO_CUSTO_PAGAR = 1"_s);
    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR SET VALOR = 100 WHERE NUMERO_TITULO = 'ALUGUEL-12'"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s);
    Custo(1, u"ALUGUEL-12"_s, 90);
    {
        ui::testing::DialogScript script;
        script.expect(u"O total do rateio custo ( 90,00 ) não confere com o \nvalor do título ( 100,00 ) !"_s)
            .ofType(ui::mtError);
        EXPECT_THROW(e.Verifica_Rateio(), rtl::AbortException);
        EXPECT_EQ(script.pending(), 0u);
    }
    EXPECT_EQ(Q().State(), db::DataSetState::Edit);
    Executa(u"UPDATE KORDA_FIN.CUSTO_TITULO_PAGAR SET VALOR = 100.004"_s);
    EXPECT_NO_THROW(e.Verifica_Rateio());
}

TEST_F(ParcelasTest, DireitosDaDistribuicao)
{
    TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s);
    const struct {
        const char* acao;
        std::function<void()> clique;
    } casos[] = {{"adicionar", [&] { e.b_adicionaClick(); }},
                 {"alterar", [&] { e.b_modificaClick(); }},
                 {"excluir", [&] { e.b_excluiClick(); }}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.acao);
        ui::testing::DialogScript script;
        script
            .expect(u"Usuário não possui permissão para "_s + QString::fromUtf8(caso.acao) +
                    u" a Distribuição Financeira !"_s)
            .ofType(ui::mtInformation);
        EXPECT_THROW(caso.clique(), rtl::AbortException);
        EXPECT_EQ(script.pending(), 0u);
    }
    // The delete right alone does not let a row be added.
    Executa(u"UPDATE KORDA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1"_s);
    ui::testing::DialogScript script;
    script.expect(u"Usuário não possui permissão para adicionar a Distribuição Financeira !"_s);
    EXPECT_THROW(e.b_adicionaClick(), rtl::AbortException);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ParcelasTest, AnexoPrecisaDeArquivoEAbreSoDocumentos)
{
    TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s);
    e.AtivaOuDesativa = true;
    Q().Edit();
    e.FormShow(nullptr);
    QTemporaryDir pasta;
    const QString caminho = pasta.path() + u"/boleto.pdf"_s;
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 boleto");
    }
    TF_Titulo_Pagar_Detalhe_Anexos& dialogo = *F_Titulo_Pagar_Detalhe_Anexos;
    dialogo.EscolheArquivo = [&] { return caminho; };
    ui::testing::DialogScript script;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Anexos>([&](TF_Titulo_Pagar_Detalhe_Anexos& f) {
        e.Q_TituloPagarAnexos.FieldByName(u"DESCRICAO"_s).SetAsString(u"BOLETO DE JANEIRO"_s);
        script.expect(u"OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."_s)
            .ofType(ui::mtError);
        EXPECT_THROW(f.B_GravaClick(f.B_Grava), rtl::AbortException);
        f.B_AnexoClick();
        f.B_GravaClick(f.B_Grava);
        return ui::mrOk;
    });
    e.B_AdicionaAnexosClick();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(
        Valor(u"SELECT NOME_ARQUIVO || '|' || DESCRICAO FROM KORDA_FIN.TITULO_PAGAR_ANEXOS"_s).toString(),
        u"boleto.pdf|BOLETO DE JANEIRO"_s);
    EXPECT_EQ(e.Q_TituloPagarAnexos.RecordCount(), 1);

    os::RecordingShell shell;
    e.AbreAnexo();
    ASSERT_EQ(shell.opened().size(), 1);
    const QString copia = shell.opened().front();
    EXPECT_TRUE(copia.startsWith(shell.tempFolder() + u"/KOLVARIN-"_s)) << copia.toStdString();
    EXPECT_TRUE(copia.endsWith(u"/boleto.pdf"_s)) << copia.toStdString();
    QFile aberto(copia);
    ASSERT_TRUE(aberto.open(QIODevice::ReadOnly));
    EXPECT_EQ(aberto.readAll(), QByteArray("%PDF-1.4 boleto"));

    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR_ANEXOS SET NOME_ARQUIVO = '..\\instala.exe'"_s);
    script
        .expect(
            u"Operação não permitida! O arquivo \"instala.exe\" não é um documento e não pode ser aberto. "
            u"Por favor verifique."_s)
        .ofType(ui::mtError);
    EXPECT_THROW(e.AbreAnexo(), rtl::AbortException);
    EXPECT_EQ(shell.opened().size(), 1);
    lista.reset();
    EXPECT_FALSE(QFile::exists(copia)) << "the temporary copy goes with the editor";
}

// A new row proposes what is left to distribute; its commitment must be of
// an expense group.
TEST_F(ParcelasTest, LinhaDeDistribuicaoNova)
{
    Executa(u"INSERT INTO KORDA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES "
            u"(1, 'DESPESAS', 'D'), (2, 'RECEITAS', 'R')"_s);
    Executa(u"INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO) VALUES "
            u"(7, 'ALUGUEIS', 1), (8, 'VENDAS', 2)"_s);
    // Both commitments are booked by the company without a cost object, which
    // the user may use.
    Executa(
        u"INSERT INTO KORDA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) VALUES "
        u"(7, 0, 1), (8, 0, 1)"_s);
    Executa(
        u"INSERT INTO KORDA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (0, 1)"_s);
    Executa(u"UPDATE KORDA_RH.FUNCIONARIO SET PERMITE_INCLUIR_DISTRIB_FIN = 1"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s);
    Q().Edit();
    e.FormShow(nullptr);
    ui::testing::DialogScript script;
    double proposto = 0;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Custo>([&](TF_Titulo_Pagar_Detalhe_Custo& f) {
        db::Query& c = e.Q_Custo_Titulo_Pagar;
        proposto = c.FieldByName(u"VALOR"_s).AsFloat();
        c.FieldByName(u"VALOR"_s).SetAsFloat(200);
        c.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(8);
        script
            .expect(
                u"O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"_s)
            .ofType(ui::mtError);
        EXPECT_THROW(f.B_GravaClick(f.B_Grava), rtl::AbortException);
        c.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(7);
        f.B_GravaClick(f.B_Grava);
        return ui::mrOk;
    });
    e.b_adicionaClick();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_DOUBLE_EQ(proposto, 500);
    EXPECT_EQ(Valor(u"SELECT CODIGO_EMPENHO || '|' || VALOR FROM KORDA_FIN.CUSTO_TITULO_PAGAR"_s).toString(),
              u"7|200"_s);
    EXPECT_EQ(e.lblADistribuir->text(), u"300,00"_s);
}

} // namespace

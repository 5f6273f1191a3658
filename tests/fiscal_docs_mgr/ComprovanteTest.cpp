#include "GerenciadorFixture.h"

#include "module/edoc_manager/prints/U_eDoc_Comprovante.h"
#include "module/fiscal_docs/U_eDoc_Impressao_Comprovantes.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/report/Units.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Script = ui::testing::DialogScript;

const report::TextItem* Achar(const report::Document& d, int pagina, const QString& texto)
{
    for (const report::PageItem& item : d.pages.at(std::size_t(pagina)).items)
        if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text == texto)
            return t;
    return nullptr;
}

int Conta(const report::Document& d, int pagina, const QString& prefixo)
{
    int n = 0;
    for (const report::PageItem& item : d.pages.at(std::size_t(pagina)).items)
        if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text.startsWith(prefixo))
            ++n;
    return n;
}

// The texts on the line of `ancora`, left to right.
QStringList Linha(const report::Document& d, int pagina, const QString& ancora)
{
    const report::TextItem* a = Achar(d, pagina, ancora);
    if (!a)
        return {};
    std::vector<const report::TextItem*> linha;
    for (const report::PageItem& item : d.pages.at(std::size_t(pagina)).items)
        if (const auto* t = std::get_if<report::TextItem>(&item);
            t && qAbs(t->rect.top() - a->rect.top()) < 0.5 && t->rect.left() >= a->rect.left())
            linha.push_back(t);
    std::sort(linha.begin(), linha.end(), [](auto* x, auto* y) { return x->rect.left() < y->rect.left(); });
    QStringList r;
    for (const auto* t : linha)
        r << t->text;
    return r;
}

class ComprovanteTest : public GerenciadorTest {
protected:
    void TearDown() override
    {
        DefineImpressoraDireta(nullptr);
        GerenciadorTest::TearDown();
    }
    // An outgoing invoice of an order with `itens` item lines (2 units of
    // 3 kg at 10.00 each).
    void NotaComItens(int id, int numero, int itens, int cliente = 50, const QString& situacao = u"A"_s)
    {
        Nota(id, situacao, numero);
        exec(
            u"UPDATE KORDA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = %1 WHERE ID_NOTA_FISCAL = %2"_s.arg(cliente)
                .arg(id));
        exec(u"INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (%1, 1)"_s.arg(500 +
                                                                                                      id));
        exec(
            u"INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
            u"ID_NOTA_FISCAL, "
            u"SEQUENCIAL_PEDIDO, DATA_EMISSAO) VALUES (%1, 1, %2, %1, %3, TO_DATE('10/12/2026', 'DD/MM/YYYY'))"_s
                .arg(id)
                .arg(numero)
                .arg(500 + id));
        banco->StartTransaction();
        for (int i = 1; i <= itens; ++i)
            exec(u"INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                 u"SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO, VALOR_UNITARIO) "
                 u"VALUES (%1, %2, %3, 'PRODUTO %3', 'UN', 2, 3, 10)"_s.arg(id * 1000 + i)
                     .arg(id)
                     .arg(i));
        banco->Commit();
    }
    void Recibo(int imprime)
    {
        exec(u"UPDATE KORDA_VEN.PARAMETROS SET IMPRIME_RECIBO_PGTO_ENTREGA = %1"_s.arg(imprime));
    }
    // Ticks only the receipts (or the stubs) and prints.
    void Opcoes(bool comprovante, bool canhotos)
    {
        script.expectForm<TF_eDoc_Impressao_Comprovantes>([=](TF_eDoc_Impressao_Comprovantes& o) {
            o.cbxComprovanteEntrega->setChecked(comprovante);
            o.cbxRelacaoCanhotos->setChecked(canhotos);
            o.B_ImprimeClick(&o);
            return ui::mrNone;
        });
    }
    void NaTela(int id, const std::function<void()>& passos)
    {
        auto f = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            EXPECT_TRUE(t.btnComprovante->isEnabled());
            t.btnComprovante->click();
            return ui::mrOk;
        });
        passos();
        f->gerenciarNFe(id);
    }
    std::vector<report::Document> Impressos() { return impressos; }

    void SetUp() override
    {
        GerenciadorTest::SetUp();
        DefineImpressoraDireta([this](const report::Document& d) { impressos.push_back(d); });
    }

    Script script;
    std::vector<report::Document> impressos;
};

TEST_F(ComprovanteTest, VinteESeteItensEmTresPaginasDoMesmoTamanho)
{
    Recibo(1);
    NotaComItens(1, 11, 27);
    NaTela(1, [&] { Opcoes(true, false); });
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(impressos.size(), 1u);
    const report::Document& d = impressos[0];
    ASSERT_EQ(d.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Linha(d, p, u"Pag."_s), (QStringList{u"Pag."_s, QString::number(p + 1), u"/"_s, u"3"_s}));
        EXPECT_EQ(Conta(d, p, u"PRODUTO "_s), p < 2 ? 13 : 1);
        const bool ultima = p == 2;
        EXPECT_EQ(Achar(d, p, u"Itens"_s) != nullptr, ultima);
        EXPECT_EQ(Achar(d, p, u"..............."_s) != nullptr, !ultima);
        ASSERT_NE(Achar(d, p, u"RECIBO"_s), nullptr);
        // The stub and the commercial terms sit at the same height on every page.
        EXPECT_DOUBLE_EQ(Achar(d, p, u"RECIBO"_s)->rect.top(), Achar(d, 0, u"RECIBO"_s)->rect.top());
        EXPECT_DOUBLE_EQ(Achar(d, p, u"Condições Comerciais"_s)->rect.top(),
                         Achar(d, 0, u"Condições Comerciais"_s)->rect.top());
    }
    // The totals of the whole invoice, on its last page: 27 items of 20.00.
    EXPECT_NE(Achar(d, 2, u"540,00"_s), nullptr);
    EXPECT_NE(Achar(d, 2, u"27"_s), nullptr);
    EXPECT_NE(Achar(d, 2, u"Recebemos de CLIENTE DESTINO () a importância de R$ 540,00"_s), nullptr);
    EXPECT_NE(Achar(d, 0, u"1a. Via"_s), nullptr);
}

TEST_F(ComprovanteTest, RastreabilidadeTiraOReciboEAbreUmaPaginaPorCliente)
{
    Recibo(1);
    exec(u"UPDATE KORDA_VEN.PARAMETROS SET IMP_RASTREAB_COMPROV_ENTREGA = 1"_s);
    exec(
        u"INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (51, 501, 'OUTRO CLIENTE')"_s);
    NotaComItens(1, 11, 2, 50);
    NotaComItens(2, 12, 1, 51);
    exec(
        u"INSERT INTO KORDA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, SEQUENCIA_ABATE, ID_ESPECIE_GADO) VALUES (1, 77, 1)"_s);
    exec(u"INSERT INTO KORDA_PCP.QUARTEIO (ID_QUARTEIO, ID_REGISTRO_ABATE) VALUES (1, 1)"_s);
    exec(u"INSERT INTO KORDA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_QUARTEIO, DATA_ABATE) "
         u"VALUES (1, 1, TO_DATE('01/12/2026', 'DD/MM/YYYY'))"_s);
    for (int item : {1001, 2001})
        exec(u"INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO_LOTE (ID_ITEM_SAIDA_PRODUTO_LOTE, "
             u"SEQUENCIAL_ITEM_SAIDA, "
             u"ID_LOTE_ENTRADA, PESO, QUANTIDADE) VALUES (%1, %1, 1, 50, 1)"_s.arg(item));
    LimpaClausulaIn(1);
    InsereClausulaIn(1, rtl::Variant(1));
    InsereClausulaIn(1, rtl::Variant(2));

    TComprovanteEntrega c(banco.get());
    LimpaClausulaIn(13);
    ASSERT_TRUE(c.abreComprovante(13));
    const report::Document d = c.geraComprovante();
    // Two receipt pages, then one traceability page per customer.
    ASSERT_EQ(d.pageCount(), 4);
    EXPECT_NE(Achar(d, 0, u"NFE 11"_s), nullptr);
    EXPECT_NE(Achar(d, 1, u"NFE 12"_s), nullptr);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(Achar(d, p, u"RECIBO"_s), nullptr) << p;
    EXPECT_EQ(Achar(d, 1, u"Comprovante de entrega de mercadorias"_s), nullptr);
    EXPECT_NE(Achar(d, 2, u"500 - CLIENTE DESTINO"_s), nullptr);
    EXPECT_NE(Achar(d, 2, u"Comprovante de entrega de mercadorias"_s), nullptr);
    EXPECT_NE(Achar(d, 3, u"501 - OUTRO CLIENTE"_s), nullptr);
    EXPECT_EQ(Achar(d, 3, u"500 - CLIENTE DESTINO"_s), nullptr);
    EXPECT_NE(Achar(d, 2, u"500,00"_s), nullptr) << "50 kg at 10.00";
}

TEST_F(ComprovanteTest, NotaPendenteRecusaTudoEDizQueNadaFoiImpresso)
{
    Recibo(1);
    NotaComItens(1, 11, 2, 50, u"P"_s);
    NaTela(1, [&] {
        script
            .expect(u"Os Documentos 11 não serão impressos pois não se encontram Autorizados, Cancelados ou "
                    u"Denegados!\rNenhum comprovante foi impresso."_s)
            .ofType(ui::mtWarning);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(impressos.empty());
}

TEST_F(ComprovanteTest, CanhotosTrazemAChaveEmBarras)
{
    NotaComItens(1, 11, 1);
    exec(u"INSERT INTO KORDA.EMPRESA_USUARIO (CODIGO_EMPRESA, USUARIO) VALUES (1, 'DEMO')"_s);
    NaTela(1, [&] { Opcoes(false, true); });
    ASSERT_EQ(impressos.size(), 1u);
    const report::Document& d = impressos[0];
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_NE(Achar(d, 0, u"Relação de Canhotos"_s), nullptr);
    EXPECT_NE(Achar(d, 0, u"No. 11"_s), nullptr);
    EXPECT_NE(Achar(d, 0, u"SÉRIE : 1"_s), nullptr);
    EXPECT_NE(Achar(d, 0, Chave(11)), nullptr);
    bool barras = false;
    for (const report::PageItem& item : d.pages[0].items)
        if (const auto* b = std::get_if<report::BarcodeItem>(&item))
            barras |= !b->bars.empty();
    EXPECT_TRUE(barras);
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 13"_s), u"1");
}

} // namespace

#include "ModalidadeFixture.h"

#include "platform/rtl/Abort.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Bradesco boleto of 123.45, due factor 1000, and its typed line.
const QString Boleto = u"23794100000000123450350090000001234567004587"_s;
const QString Linha = u"23790350059000000123145670045876410000000012345"_s;
const QString LivreBoleto = u"0350090000001234567004587"_s;
// The same boleto at Santander.
const QString BoletoSantander = u"03399100000000123450350090000001234567004587"_s;
const QString LinhaSantander = u"03390350089000000123145670045876910000000012345"_s;

const QString ErroCodBar =
    u"Atenção! Código de Barra Incorreto!\r\nDígito verificador do Código de Barras não confere!"_s;
const QString ErroQuantidade = u"Atenção! Quantidade de dígitos do Código de Barra Incorreta!"_s;

class CodBarTest : public ModalidadeTest {
public:
    TF_Titulo_Pagar_Detalhe_Modalidade& NovaLinha(int banco, const char* modalidade, int bancoFornecedor,
                                                  int tipo, const char* leiaute = "")
    {
        AbreTitulo(u"1520/2"_s);
        QM().Append();
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(banco);
        FM("MODALIDADE_PAGAMENTO").SetAsString(QString::fromUtf8(modalidade));
        FM("VALOR").SetAsFloat(123.45);
        if (bancoFornecedor)
            FM("CODIGO_BANCO_FORNECEDOR").SetAsInteger(bancoFornecedor);
        if (tipo)
            FM("ID_TIPO_CODBAR").SetAsInteger(tipo);
        Form().leiaute_pagfor = QString::fromUtf8(leiaute);
        Form().MostraTabBanco();
        return Form();
    }
    template <class T = QWidget> T* W(const char* nome)
    {
        auto* w = Form().findControl<T>(QString::fromUtf8(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    void Sai(const char* nome) { ui::events(W(nome)).OnExit(W(nome)); }
    void Enter(const char* nome)
    {
        int k = Qt::Key_Return;
        ui::events(W(nome)).OnKeyDown(W(nome), k, Qt::NoModifier);
    }
    void Digita(const char* nome, const QString& texto) { W<QLineEdit>(nome)->setText(texto); }
    void Layout(const char* nome, int indice) { W<ui::DataRadioGroup>(nome)->setItemIndex(indice); }
    QString S(const char* campo) { return FM(campo).AsString(); }
};

// A valid barcode passes the exit and Enter cuts it by the type's barcode
// positions; the field grid follows.
TEST_F(CodBarTest, BoletoCortadoPeloEnter)
{
    NovaLinha(341, "31", 237, 1);
    ui::testing::DialogScript script;
    Digita("edtCodBarItau", Boleto);
    Sai("edtCodBarItau");
    EXPECT_TRUE(FM("CAMPO_LIVRE").IsNull()); // leaving a barcode cuts nothing
    Enter("edtCodBarItau");
    EXPECT_EQ(S("CODIGO_BANCO"), u"237"_s);
    EXPECT_EQ(S("MOEDA"), u"9"_s);
    EXPECT_EQ(S("DIGITO_CODIGO_BARRA"), u"4"_s);
    EXPECT_EQ(S("FATOR_VENCIMENTO"), u"1000"_s);
    EXPECT_DOUBLE_EQ(FM("VALOR_DOCUMENTO").AsFloat(), 123.45);
    EXPECT_EQ(S("CAMPO_LIVRE"), LivreBoleto);
    QStringList grade;
    for (Form().Q_Grid.First(); !Form().Q_Grid.Eof(); Form().Q_Grid.Next())
        grade << Form().Q_Grid.FieldByName(u"DESCRICAO_CAMPO"_s).AsString() + u"="_s +
                     Form().Q_Grid.FieldByName(u"VALOR_CAMPO"_s).AsString();
    EXPECT_EQ(grade, (QStringList{u"Banco=237"_s, u"Moeda=9"_s, u"Dígito Código Barra=4"_s,
                                  u"Fator Vencimento=1000"_s, u"Valor Documento=123,45"_s,
                                  u"Campo Livre=0350090000001234567004587"_s}));
}

// One digit changed: the exit and Enter refuse it, and the fields cut before
// stay as they were.
TEST_F(CodBarTest, DigitoTrocadoRecusado)
{
    NovaLinha(341, "31", 237, 1);
    ui::testing::DialogScript script;
    Digita("edtCodBarItau", Boleto);
    Enter("edtCodBarItau");
    QString errado = Boleto;
    errado[30] = errado[30] == u'9' ? u'0' : QChar(errado[30].unicode() + 1);
    Digita("edtCodBarItau", errado);
    script.expect(ErroCodBar).ofType(ui::mtError);
    EXPECT_THROW(Sai("edtCodBarItau"), rtl::AbortException);
    script.expect(ErroCodBar).ofType(ui::mtError);
    EXPECT_THROW(Enter("edtCodBarItau"), rtl::AbortException);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(S("CAMPO_LIVRE"), LivreBoleto);
    EXPECT_DOUBLE_EQ(FM("VALOR_DOCUMENTO").AsFloat(), 123.45);
    // Longer than a barcode: its own message.
    Digita("edtCodBarItau", Boleto + u"1"_s);
    script.expect(ErroQuantidade).ofType(ui::mtError);
    EXPECT_THROW(Sai("edtCodBarItau"), rtl::AbortException);
}

// The typed line is cut on leaving it, by the type's typed-line positions
// (the free field from its three pieces); Santander keeps the barcode it
// rebuilds.
TEST_F(CodBarTest, LinhaDigitavelReconstroiCodBarra)
{
    EXPECT_EQ(TF_Titulo_Pagar_Detalhe_Modalidade::LinhaDigitavelParaCodBarra(Linha), Boleto);
    NovaLinha(33, "30", 237, 1);
    ui::testing::DialogScript script;
    Layout("rgTipoLayoutSantander", 1);
    Digita("edtCodBarSantander", LinhaSantander);
    Sai("edtCodBarSantander");
    EXPECT_EQ(S("CODIGO_BARRA_BOLETO"), BoletoSantander);
    EXPECT_EQ(S("CAMPO_LIVRE"), LivreBoleto);
    EXPECT_EQ(S("FATOR_VENCIMENTO"), u"1000"_s);
    EXPECT_DOUBLE_EQ(FM("VALOR_DOCUMENTO").AsFloat(), 123.45);
    // A line with a wrong field digit.
    QString errada = LinhaSantander;
    errada[9] = errada[9] == u'9' ? u'0' : QChar(errada[9].unicode() + 1);
    Digita("edtCodBarSantander", errada);
    script.expect(u"Atenção! Linha Digitável Incorreta!\r\nDac´s da Linha Digitável não conferem!"_s)
        .ofType(ui::mtError);
    EXPECT_THROW(Sai("edtCodBarSantander"), rtl::AbortException);
    EXPECT_EQ(S("CODIGO_BARRA_BOLETO"), BoletoSantander);
}

// A payment form the page does not check: Enter cuts what was typed, but a
// text shorter than the configured positions cuts nothing.
TEST_F(CodBarTest, CodBarInsuficiente)
{
    NovaLinha(341, "01", 237, 1);
    ui::testing::DialogScript script;
    Digita("edtCodBarItau", Boleto);
    Enter("edtCodBarItau");
    Digita("edtCodBarItau", u"2379410000"_s);
    script
        .expect(
            u"Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse "
            u"banco!\r\nExistem campos parametrizados que vão até a posição 44 e o código de barras "
            u"informado "
            u"possui apenas 10 posições."_s)
        .ofType(ui::mtError);
    EXPECT_THROW(Enter("edtCodBarItau"), rtl::AbortException);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(S("CAMPO_LIVRE"), LivreBoleto);
    // "!" is never cut; the clear button empties the edit only.
    Digita("edtCodBarItau", u"!"_s);
    Enter("edtCodBarItau");
    W<QToolButton>("SpeedButton22")->click();
    EXPECT_EQ(W<QLineEdit>("edtCodBarItau")->text(), QString());
    EXPECT_EQ(S("CAMPO_LIVRE"), LivreBoleto);
}

// Bills and taxes: value identifier 6 (modulus 10) and 8 (modulus 11), and
// a segment 6 barcode with its date further on.
TEST_F(CodBarTest, ContasETributos)
{
    const struct {
        const char* codbar;
        QStringList blocos;
    } casos[] = {
        {"82680000001234500012099123100000000000012345",
         {u"826800000018"_s, u"234500012096"_s, u"912310000001"_s, u"000000123455"_s}},
        {"82870000001234500012099123100000000000012345",
         {u"828700000012"_s, u"234500012099"_s, u"912310000000"_s, u"000000123455"_s}},
        {"86870000001234500012345209912310000000012345",
         {u"868700000011"_s, u"234500012340"_s, u"520991231003"_s, u"000000123455"_s}},
    };
    NovaLinha(33, "11", 0, 0);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codbar);
        ui::testing::DialogScript script;
        FM("DATA_VENCIMENTO_BOLETO").Clear();
        W<ui::DataEdit>("edtCodBarraSantanderCtaTriComCodigoBarra")->setText(QString::fromUtf8(c.codbar));
        Sai("edtCodBarraSantanderCtaTriComCodigoBarra");
        EXPECT_DOUBLE_EQ(FM("VALOR").AsFloat(), 123.45);
        EXPECT_DOUBLE_EQ(FM("VALOR_DOCUMENTO").AsFloat(), 123.45);
        EXPECT_EQ(rtl::ToQDate(FM("DATA_VENCIMENTO_BOLETO").AsDateTime()), QDate(2099, 12, 31));
        EXPECT_EQ((QStringList{S("LINHA_DIGITAVEL_BLOCO1"), S("LINHA_DIGITAVEL_BLOCO2"),
                               S("LINHA_DIGITAVEL_BLOCO3"), S("LINHA_DIGITAVEL_BLOCO4")}),
                  c.blocos);
        EXPECT_EQ(S("LINHA_DIGITAVEL_BOLETO"), c.blocos.join(QString()));
        EXPECT_TRUE(ui::isReadOnly(W("edtDataVencimentoSantanderCtaTriComCodigoBarra")));
    }
}

// Refused bills barcodes change nothing: shorter than 44 digits, not
// beginning with 8, a wrong general digit. A date before the title's
// emission gives no due date.
TEST_F(CodBarTest, ContasETributosRecusados)
{
    NovaLinha(33, "11", 0, 0);
    ui::testing::DialogScript script;
    auto* codbar = W<ui::DataEdit>("edtCodBarraSantanderCtaTriComCodigoBarra");
    const struct {
        QString texto;
        QString mensagem;
    } casos[] = {
        {u"8268000000123450001209912310000"_s, ErroQuantidade},
        {Boleto, ErroQuantidade},
        {u"82690000001234500012099123100000000000012345"_s, u"Atenção! Dígito Verificador não confere!"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        codbar->setText(c.texto);
        script.expect(c.mensagem).ofType(ui::mtError);
        EXPECT_THROW(Sai("edtCodBarraSantanderCtaTriComCodigoBarra"), rtl::AbortException);
        EXPECT_TRUE(FM("CODIGO_BARRA_BOLETO").IsNull());
        EXPECT_TRUE(FM("LINHA_DIGITAVEL_BOLETO").IsNull());
    }
    EXPECT_EQ(script.pending(), 0u);
    FM("DATA_VENCIMENTO_BOLETO").SetAsDateTime(rtl::FromQDate(QDate(2099, 1, 1)));
    codbar->setText(u"82690000001234500012000011500000000000012345"_s);
    Sai("edtCodBarraSantanderCtaTriComCodigoBarra");
    EXPECT_EQ(rtl::ToQDate(FM("DATA_VENCIMENTO_BOLETO").AsDateTime()), QDate(2099, 1, 1));
    EXPECT_FALSE(ui::isReadOnly(W("edtDataVencimentoSantanderCtaTriComCodigoBarra")));
}

// The typed line in blocks: each block's digit is checked, block 1 comes
// first, and four valid blocks rebuild the barcode.
TEST_F(CodBarTest, LinhaDigitavelEmBlocos)
{
    NovaLinha(637, "11", 0, 0);
    ui::testing::DialogScript script;
    Layout("RdGTipoLayoutTributosSofisa", 1);
    ui::events(W("RdGTipoLayoutTributosSofisa")).OnClick(W("RdGTipoLayoutTributosSofisa"));
    EXPECT_TRUE(ui::isReadOnly(W("EdtCodBarraSofisaCtaTriComCodigoBarra")));
    EXPECT_FALSE(ui::isReadOnly(W("EdtLinDig1SofisaCtaTriComCodigoBarra")));
    const char* blocos[] = {"EdtLinDig1SofisaCtaTriComCodigoBarra", "EdtLinDig2SofisaCtaTriComCodigoBarra",
                            "EdtLinDig3SofisaCtaTriComCodigoBarra", "EdtLinDig4SofisaCtaTriComCodigoBarra"};
    const QStringList valores{u"828700000012"_s, u"234500012099"_s, u"912310000000"_s, u"000000123455"_s};
    W<ui::DataEdit>(blocos[1])->setText(valores[1]);
    script
        .expect(
            u"Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."_s)
        .ofType(ui::mtWarning);
    EXPECT_THROW(Sai(blocos[1]), rtl::AbortException);
    W<ui::DataEdit>(blocos[0])->setText(u"82870000001"_s);
    script.expect(u"Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."_s)
        .ofType(ui::mtWarning);
    EXPECT_THROW(Sai(blocos[0]), rtl::AbortException);
    W<ui::DataEdit>(blocos[0])->setText(u"828700000013"_s);
    script.expect(u"Atenção! Dígito Verificardo não confere!"_s).ofType(ui::mtError);
    EXPECT_THROW(Sai(blocos[0]), rtl::AbortException);
    EXPECT_EQ(script.pending(), 0u);
    for (int i = 0; i < 4; ++i)
        W<ui::DataEdit>(blocos[i])->setText(valores[i]);
    for (int i = 0; i < 4; ++i)
        Sai(blocos[i]);
    EXPECT_EQ(S("CODIGO_BARRA_BOLETO"), u"82870000001234500012099123100000000000012345"_s);
    EXPECT_DOUBLE_EQ(FM("VALOR").AsFloat(), 123.45);
    EXPECT_EQ(S("LINHA_DIGITAVEL_BOLETO"), valores.join(QString()));
}

} // namespace

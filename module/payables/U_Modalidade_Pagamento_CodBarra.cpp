/*
 * Builds two tables of widget names and reading rules for the barcode pages of the
 * payment-modality form, one row per bank page, and looks rows up by paying bank and layout.
 * Helper functions derive most names from a bank's suffix, and the builders then patch the fields
 * in which a page departs from the pattern. Both lists are built once, on first use, and stay
 * constant afterwards, so the lookups can hand out pointers into them. CampoLeitorCodBar joins the
 * two tables, choosing the edit that takes a serial reading from the payment form, the bank and
 * the layout.
 */
#include "module/payables/U_Modalidade_Pagamento_CodBarra.h"

using namespace Qt::StringLiterals;

namespace {

// Most boleto pages follow one naming; the others are written out.
TBoletoModalidade Padrao(int banco, const QString& sufixo, const QString& folha, QStringList valida,
                         const QString& limpa, const QString& led, const QString& rotuloLed)
{
    // Fields not set here keep the struct's defaults: any layout, exact match of the payment form,
    // F3 on the type edit tied to its enabled button. A caller patches what differs on the
    // returned row. With the suffix "BB" the names become edtCodBarBB, rgTipoLayoutBB,
    // dbtCodBancoFornBB and so on, so changing a prefix renames the widget for all the banks built
    // through this helper.
    TBoletoModalidade b;
    b.banco = banco;
    b.folha = folha;
    b.codBar = u"edtCodBar"_s + sufixo;
    b.layout = u"rgTipoLayout"_s + sufixo;
    b.limpa = limpa;
    b.valida = std::move(valida);
    b.bancoEdit = u"dbtCodBancoForn"_s + sufixo;
    b.pesquisaBanco = u"psqBanco"_s + sufixo;
    b.rotuloBanco = u"lblBancoForn"_s + sufixo;
    b.f3BancoHabilitado = true;
    b.tipo = u"dbtTipoCodBar"_s + sufixo;
    b.pesquisaTipo = u"psqTipoCodBar"_s + sufixo;
    b.descricaoTipo = u"lblTipoCodBar"_s + sufixo;
    b.campoValor = u"dbeCampoBoleto"_s + sufixo;
    b.grade = u"grdCamposBoleto"_s + sufixo;
    b.led = led;
    b.rotuloLed = rotuloLed;
    b.rotuloInicial = u"Leitor CodBar"_s;
    return b;
}

// The pages of Banrisul, Safra and Sofisa.
TBoletoModalidade TT(int banco, const QString& nome, const QString& folha, const QString& valida,
                     const QString& led, const QString& rotuloLed)
{
    // These names carry the bank in the middle rather than at the end: "Safra" gives
    // edtSafraCodBarraTT and rgpSafraTipoLayout. The three label names, in contrast, end with it,
    // as in LblBancoFornSafra.
    TBoletoModalidade b;
    b.banco = banco;
    b.folha = folha;
    b.codBar = u"edt"_s + nome + u"CodBarraTT"_s;
    b.layout = u"rgp"_s + nome + u"TipoLayout"_s;
    b.limpa = u"btn"_s + nome + u"CodBarraLimpa"_s;
    // The forms arrive as one text such as "30, 31" and make a list of a single item, so
    // validaContido has to be true: an exact comparison of "30" with that item would fail.
    b.valida = {valida};
    b.validaContido = true;
    b.bancoObrigatorio = true;
    b.bancoEdit = u"edt"_s + nome + u"BancoFornecedorTT"_s;
    b.pesquisaBanco = u"btn"_s + nome + u"BancoTT"_s;
    b.rotuloBanco = u"LblBancoForn"_s + nome;
    b.tipo = u"edt"_s + nome + u"TipoCodBarraTT"_s;
    b.pesquisaTipo = u"btn"_s + nome + u"TipoCodigoBarra"_s;
    b.descricaoTipo = u"LblTipoCodigoBarra"_s + nome;
    b.f3Tipo = TF3TipoCodBar::BotaoVisivel;
    b.ignoraErroDescricao = false;
    b.campoValor = u"edt"_s + nome + u"CampoCodBarraTT"_s;
    b.grade = u"grd"_s + nome + u"CampoCodBarraTT"_s;
    b.led = led;
    b.rotuloLed = rotuloLed;
    b.rotuloInicial = u"Leitor CodBar"_s;
    return b;
}

QList<TBoletoModalidade> Boletos()
{
    // The order of the rows matters only where two of them could serve the same bank and layout,
    // as the lookup takes the first that fits. Bank 237 is the one with two rows, and their
    // layouts exclude each other. A patch through l.back() changes the row appended last, so it
    // must stay directly below its own append.
    QList<TBoletoModalidade> l;
    l << Padrao(1, u"BB"_s, u"TabDupBancariaBB"_s, {u"30"_s, u"31"_s}, u"btnApagaCodBarBB"_s, u"ComLed3"_s,
                u"lblCodBarBrasil"_s);
    l.back().f3Tipo = TF3TipoCodBar::EditHabilitado;
    l << Padrao(33, u"Santander"_s, u"TabDupBancariaSantander"_s, {u"11"_s, u"30"_s, u"31"_s},
                u"SpeedButton23"_s, u"ComLed8"_s, u"lblCodBarraSantander"_s);
    l << TT(41, u"Banrisul"_s, u"tabBanrisulTT"_s, u"30, 31"_s, u"ComLed13"_s,
            u"lblBanrisulLeitorCodBarraDesativado"_s);
    {
        TBoletoModalidade b;
        b.banco = 237;
        // The leading "-" reverses the test: this row serves bank 237 with any layout other than
        // CNAB 240, an empty one included. The Padrao row after it takes CNAB 240, so a call for
        // bank 237 finds exactly one of them.
        b.leiaute = u"-CNAB 240"_s;
        b.folha = u"TabSheet_terceiro"_s;
        b.codBar = u"ed_Codigo_Barra"_s;
        b.layout = u"rg_Linha_Barra"_s;
        b.limpa = u"SpeedButton1"_s;
        b.valida = {u"31"_s};
        b.bancoEdit = u"edBanco"_s;
        b.pesquisaBanco = u"B_Banco_Pagfor"_s;
        b.rotuloBanco = u"lbbanco"_s;
        b.tipo = u"dbtTipoCodBar"_s;
        b.pesquisaTipo = u"psqTipoCodBar"_s;
        b.descricaoTipo = u"lblTipoCodBar"_s;
        b.campoValor = u"dbeCampoBoletoBrd"_s;
        b.grade = u"grdCamposBoletoBrd"_s;
        b.led = u"ComLed1"_s;
        b.rotuloLed = u"lblCodBarBrd"_s;
        b.rotuloInicial = u"Leitor CodBar desativado"_s;
        l << b;
    }
    l << Padrao(237, u"Bradesco"_s, u"TabDupBancariaBradesco"_s, {u"19"_s, u"30"_s, u"31"_s},
                u"SpeedButton26"_s, u"ComLed9"_s, u"Label235"_s);
    l.back().leiaute = u"CNAB 240"_s;
    // The lookup buttons and the value edit of this page do not follow the suffix: the pattern
    // would have given psqBancoBradesco and psqTipoCodBarBradesco, for example.
    l.back().pesquisaBanco = u"psqBancoBradesco1"_s;
    l.back().pesquisaTipo = u"psqTipoCodBarbradesco"_s;
    l.back().campoValor = u"DBEdit157"_s;
    l.back().bancoNaoEncontrado = true;
    l << Padrao(341, u"Itau"_s, u"TabDupBancariaItau"_s, {u"13"_s, u"19"_s, u"28"_s, u"30"_s, u"31"_s},
                u"SpeedButton22"_s, u"ComLed7"_s, u"lblCodBarraItau"_s);
    l << Padrao(356, u"Real"_s, u"TabDupBancariaReal"_s, {u"30"_s, u"31"_s}, u"SpeedButton16"_s, u"ComLed4"_s,
                u"lblCodBarraReal"_s);
    l << Padrao(399, u"HSBC"_s, u"TabSheet2"_s, {u"31"_s}, u"SpeedButton12"_s, u"ComLed2"_s,
                u"lblCodBarHSBC"_s);
    // The suffix HSBC still names the barcode edit, the layout group and the type controls; just
    // the three payee-bank controls are replaced. The flag below also lifts the condition that F3
    // needs the bank edit enabled.
    l.back().bancoEdit = u"DBEdit13"_s;
    l.back().pesquisaBanco = u"SpeedButton10"_s;
    l.back().rotuloBanco = u"Label21"_s;
    l.back().f3BancoHabilitado = false;
    l << Padrao(409, u"Unb"_s, u"TabDupBancariaUnb"_s, {u"30"_s, u"31"_s}, u"SpeedButton18"_s, u"ComLed5"_s,
                u"lblCodBarraUnb"_s);
    l << TT(422, u"Safra"_s, u"tabSafraTitulo"_s, u"CAB, COB"_s, u"ComLed14"_s,
            u"lblSafraLeitorCodBarraDesativado"_s);
    l << TT(637, u"Sofisa"_s, u"tabSofisaTT"_s, u"30, 31"_s, u"ComLed12"_s,
            u"lblSofisaLeitorCodBarraDesativado"_s);
    l << Padrao(745, u"Ctb"_s, u"TabDupBancariaCtb"_s, {u"081"_s}, u"SpeedButton20"_s, u"ComLed6"_s,
                u"lblCodBarraCtb"_s);
    l.back().apara = true;
    l.back().campoValor = u"dbeCampoBoletouCtb"_s;
    {
        TBoletoModalidade b;
        b.banco = 756;
        b.folha = u"TbSDupBancariaSicoob"_s;
        b.codBar = u"EdtCodBarraSicoob"_s;
        b.layout = u"RdGTipoLayoutSicoob"_s;
        b.limpa = u"SpBCodigoBarraSicoob"_s;
        // One text, not two items: it is searched for the form because of validaContido below, as
        // on the pages built by TT.
        b.valida = {u"30, 31"_s};
        b.validaContido = true;
        b.bancoObrigatorio = true;
        b.bancoEdit = u"DBEdtCodBancoFornSicoob"_s;
        b.pesquisaBanco = u"SpBBancoFornSicoob"_s;
        b.rotuloBanco = u"LblBancoFornSicoob"_s;
        b.tipo = u"DBEdTipoCodBarSicoob"_s;
        b.pesquisaTipo = u"SpBTipoCodigoBarraSicoob"_s;
        b.descricaoTipo = u"LblTipoCodigoBarraSicoob"_s;
        b.f3Tipo = TF3TipoCodBar::Nunca;
        b.ignoraErroDescricao = false;
        b.campoValor = u"DBEdit184"_s;
        b.grade = u"grdCamposBoletoSicoob"_s;
        b.led = u"ComLedSicoob"_s;
        b.rotuloLed = u"LblCodBarSicoob"_s;
        b.rotuloInicial = u"Leitor CodBar"_s;
        l << b;
    }
    return l;
}

TTributoCodBarModalidade Tributo(int banco, const QString& folha, const QString& codBar, QStringList blocos,
                                 const QString& layout, const QString& vencimento, const QString& valor,
                                 const QString& limpaCodBar, const QString& limpaLinha)
{
    TTributoCodBarModalidade t;
    t.banco = banco;
    t.folha = folha;
    t.codBar = codBar;
    t.blocos = std::move(blocos);
    t.layout = layout;
    t.vencimento = vencimento;
    t.valor = valor;
    t.limpaCodBar = limpaCodBar;
    t.limpaLinha = limpaLinha;
    // The payment-date edit is named after the barcode edit without its first three letters, so
    // codBar has to begin with a three-letter prefix, "edt" or "Edt". For example,
    // edtCodBarraSofisaX would give edtDataPagamentoCodBarraSofisaX.
    t.pagamento = u"edtDataPagamento"_s + codBar.mid(3);
    return t;
}

QStringList Blocos(const QString& primeiro, const QString& demais)
{
    // The first block is passed whole because its prefix can differ in case from the others, as at
    // Banrisul: EdtLinDig1 but edtLinDig%1. The pattern's %1 becomes 2, 3 and 4, which gives the
    // four edits in typing order.
    return {primeiro, demais.arg(2), demais.arg(3), demais.arg(4)};
}

QList<TTributoCodBarModalidade> Tributos()
{
    // There is at most one row per bank here, and a bank without one has its code "11" readings
    // sent to the boleto page by CampoLeitorCodBar. As in Boletos, the patches through l.back()
    // belong to the append just above them.
    QList<TTributoCodBarModalidade> l;
    l << Tributo(
        33, u"TabContasTributosComCodigoBarrasSantander"_s, u"edtCodBarraSantanderCtaTriComCodigoBarra"_s,
        Blocos(u"edtLinDig1SantanderCtaTriComCodigoBarra"_s, u"edtLinDig%1SantanderCtaTriComCodigoBarra"_s),
        u"rgTipoLayoutSantanderCtaTriComCodigoBarra"_s, u"edtDataVencimentoSantanderCtaTriComCodigoBarra"_s,
        u"edtValorSantanderCtaTriComCodigoBarra"_s, u"SpeedButton24"_s, u"SpeedButton28"_s);
    l.back().valorDocumento = true;
    l.back().led = u"ComLed11"_s;
    l.back().rotuloLed = u"Label269"_s;
    l << Tributo(
        41, u"tabBanrisulContasTributosComCodigoBarras"_s, u"EdtCodBarraBanrisulCtaTriComCodigoBarra"_s,
        Blocos(u"EdtLinDig1BanrisulCtaTriComCodigoBarra"_s, u"edtLinDig%1BanrisulCtaTriComCodigoBarra"_s),
        u"RdGTipoLayoutTributosBanrisul"_s, u"edtDataVencimentoBanrisulCtaTriComCodigoBarra"_s,
        u"edtValorBanrisulCtaTriComCodigoBarra"_s, u"SpeedButton39"_s,
        u"btnBanrisulCodBrrasLimpaLinhaDigitavel"_s);
    // After a missing block 1 the focus goes to the barcode edit, and after a wrong check digit to
    // block 1. A wrong length keeps the default and leaves the focus on the refused block.
    l.back().focoBloco1 = TFocoBloco::CodBar;
    l.back().focoDigito = TFocoBloco::Bloco1;
    l << Tributo(
        237, u"TabContasTributosComCodigoBarras"_s, u"edtCodBarraBradescoCtaTriComCodigoBarra"_s,
        Blocos(u"edtLinDig1BradescoCtaTriComCodigoBarra"_s, u"edtLinDig%1BradescoCtaTriComCodigoBarra"_s),
        u"rgTipoLayoutBradescoCtaTriComCodigoBarra"_s, u"edtDataVencimentoCtaTriComCodigoBarra"_s,
        u"edtValorCtaTriComCodigoBarra"_s, u"SpeedButton27"_s, u"SpeedButton13"_s);
    // Without this, the row would also answer for bank 237 under its other layout, and a code "11"
    // reading would go to this page instead of ed_Codigo_Barra.
    l.back().leiaute = u"CNAB 240"_s;
    l.back().led = u"ComLed10"_s;
    l.back().rotuloLed = u"Label263"_s;
    l << Tributo(
        637, u"tabSofisaContasTributosComCodigoBarras"_s, u"EdtCodBarraSofisaCtaTriComCodigoBarra"_s,
        Blocos(u"EdtLinDig1SofisaCtaTriComCodigoBarra"_s, u"EdtLinDig%1SofisaCtaTriComCodigoBarra"_s),
        u"RdGTipoLayoutTributosSofisa"_s, u"EdtDataVencimentoSofisaCtaTriComCodigoBarra"_s,
        u"edtValorSofisaCtaTriComCodigoBarra"_s, u"btnCodBarraSofisaCtaTriComCodigoBarra"_s,
        u"btnSofisaCodBrrasLimpaLinhaDigitavel"_s);
    l.back().focoBloco1 = TFocoBloco::CodBar;
    l.back().focoDigito = TFocoBloco::Bloco1;
    l << Tributo(
        756, u"TbSContasTributosComCodigoBarrasSicoob"_s, u"EdtCodBarraSicoobCtaTriComCodigoBarra"_s,
        Blocos(u"EdtLinDig1SicoobCtaTriComCodigoBarra"_s, u"EdtLinDig%1SicoobCtaTriComCodigoBarra"_s),
        u"RdGTipoLayoutTributosSicoob"_s, u"EdtDataVencimentoSicoobCtaTriComCodigoBarra"_s,
        u"edtValorSicoobCtaTriComCodigoBarra"_s, u"SpeedButton30"_s, u"SpeedButton32"_s);
    l.back().led = u"ComLedCtoSicoob"_s;
    l.back().rotuloLed = u"LblCodBarCtoSicoob"_s;
    return l;
}

bool LeiauteServe(const QString& membro, const QString& leiaute)
{
    if (membro.isEmpty())
        return true;
    const bool negado = membro.startsWith(u'-');
    // Comparing the equality with negado flips the result for a "-" member. With "-CNAB 240", the
    // layout "CNAB 240" gives true != true, so false, while "" gives false != true, so true. The
    // comparison is exact, case and spaces included.
    return (leiaute == (negado ? membro.mid(1) : membro)) != negado;
}

} // namespace

const QList<TBoletoModalidade>& BoletosModalidade()
{
    // A function-local static is initialized on the first call, once even with several threads.
    // The list is const, so pointers to its rows stay valid until the program ends.
    static const QList<TBoletoModalidade> l = Boletos();
    return l;
}

const QList<TTributoCodBarModalidade>& TributosCodBarModalidade()
{
    static const QList<TTributoCodBarModalidade> l = Tributos();
    return l;
}

const TBoletoModalidade* BoletoModalidade(int Banco, const QString& Leiaute)
{
    // The caller gets a pointer into the static list and must not delete it.
    for (const TBoletoModalidade& b : BoletosModalidade())
        if (b.banco == Banco && LeiauteServe(b.leiaute, Leiaute))
            return &b;
    return nullptr;
}

const TTributoCodBarModalidade* TributoCodBarModalidade(int Banco, const QString& Leiaute)
{
    for (const TTributoCodBarModalidade& t : TributosCodBarModalidade())
        if (t.banco == Banco && LeiauteServe(t.leiaute, Leiaute))
            return &t;
    return nullptr;
}

// For bank 33 and code "11" the result is the Santander tax page's edit. Bank 341 has no tax row,
// so the same code gives edtCodBarItau.
QString CampoLeitorCodBar(int Banco, const QString& Modalidade, const QString& Leiaute)
{
    // Bills and taxes go to their own page where the bank has one (Bradesco
    // only on its CNAB 240 tab).
    if (Modalidade == u"11")
        if (const TTributoCodBarModalidade* t = TributoCodBarModalidade(Banco, Leiaute))
            return t->codBar;
    // Reached for the other codes and for "11" at a bank without a tax page for this layout. A
    // bank absent from both tables, or an empty match, ends in an empty name, which the caller has
    // to test before looking for the edit.
    const TBoletoModalidade* b = BoletoModalidade(Banco, Leiaute);
    return b ? b->codBar : QString();
}

// The payment history print of the title editor.
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/report/Controls.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Report.h"
#include "platform/rtl/FormatFloat.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

namespace {

constexpr double Linha = 16;

report::Label& Texto(report::Band& b, const QString& nome, const QString& texto, double x, double y, double w)
{
    auto& l = b.add<report::Label>(nome, {x, y, w, Linha});
    l.text = texto;
    return l;
}

report::DataText& CampoLinha(report::Band& b, const QString& nome, const QString& campo, double x, double w,
                             const QString& mascara = QString())
{
    auto& t = b.add<report::DataText>(nome, {x, 0, w, Linha});
    t.field = campo;
    t.mask = mascara;
    return t;
}

} // namespace

void TF_Titulo_Pagar_Detalhe::b_imprimirClick(QObject*)
{
    if (!Q_Baixa.Active() || Q_Baixa.IsEmpty())
        Recusa(u"Não há Dados para Imprimir! "_s, ui::mtInformation);
    const QString valores = u"#,0.00;-#,0.00"_s;
    report::Report r;
    r.name = u"RB_Relatorio"_s;
    r.title = u"Histórico Pagamento"_s;
    report::DatasetRowSource fonte(Q_Baixa);
    r.setSource(&fonte);

    report::Band& cabecalho = r.addBand(report::BandType::PageHeader, u"ppHeaderBand1"_s, 6 * Linha);
    auto& logo = cabecalho.add<report::ImageControl>(u"ppImage1"_s, {0, 0, 80, 3 * Linha});
    Texto(cabecalho, u"ppLabelTitulo"_s, u"Histórico Pagamento"_s, 200, 0, 300);
    const auto dado = [&](const char* nome, const QString& rotulo, const QString& valor, double y) {
        Texto(cabecalho, QString::fromUtf8(nome) + u"_R"_s, rotulo, 90, y, 90);
        Texto(cabecalho, QString::fromUtf8(nome), valor, 180, y, 500);
    };
    dado("lblEmpresa", u"Empresa:"_s, Campo("RAZAO_SOCIAL_EMPRESA").AsString(), Linha);
    dado("lblNumero", u"N° Título:"_s, Campo("NUMERO_TITULO").AsString(), 2 * Linha);
    dado("lblFornecedor", u"Fornecedor:"_s, Campo("RAZAO_SOCIAL_FORNECEDOR").AsString(), 3 * Linha);
    dado("lblVencimento", u"Vencimento:"_s, Campo("DATA_VENCIMENTO").AsString(), 4 * Linha);
    dado("lblValor", u"Valor:"_s, rtl::FormatFloat(valores, Campo("VALOR").AsFloat()), 5 * Linha);

    const struct {
        const char16_t* rotulo;
        const char16_t* campo;
        double largura;
        bool valor;
    } colunas[] = {{u"Conc.", u"CONCILIADO", 30, false},       {u"Data", u"DATA", 60, false},
                   {u"Tipo", u"CODIGO_TIPO_BAIXA", 35, false}, {u"Moeda", u"CIFRA", 35, false},
                   {u"Bruto", u"VALOR_BRUTO", 60, true},       {u"Acréscimos", u"ACRESCIMOS", 60, true},
                   {u"Descontos", u"DESCONTOS", 60, true},     {u"Líquido", u"VALOR_LIQUIDO", 60, true},
                   {u"Banco", u"CODIGO_BANCO", 35, false},     {u"Agência", u"CODIGO_AGENCIA", 40, false},
                   {u"Conta", u"NUMERO_CONTA", 50, false},     {u"Documento", u"DOCUMENTO", 70, false},
                   {u"Usuário", u"USUARIO", 50, false}};
    report::Band& titulos = r.addBand(report::BandType::ColumnHeader, u"ppColumnHeader"_s, Linha);
    report::Band& detalhe = r.addBand(report::BandType::Detail, u"ppDetailBand1"_s, Linha);
    double x = 0;
    for (const auto& c : colunas) {
        const QString campo = QString::fromUtf16(c.campo);
        Texto(titulos, u"lbl_"_s + campo, QString::fromUtf16(c.rotulo), x, 0, c.largura);
        CampoLinha(detalhe, u"txt_"_s + campo, campo, x, c.largura, c.valor ? valores : QString());
        x += c.largura;
    }

    report::Band& resumo = r.addBand(report::BandType::Summary, u"ppSummaryBand1"_s, 5 * Linha);
    double y = 0;
    const auto total = [&](const QString& nome, const QString& rotulo, double valor) {
        Texto(resumo, nome + u"_R"_s, rotulo, 300, y, 120);
        Texto(resumo, nome, rtl::FormatFloat(valores, valor), 420, y, 100);
        y += Linha;
    };
    total(u"lblOriginal"_s, u"Original"_s, Campo("VALOR").AsFloat());
    total(u"lblAtualizado"_s, u"Atualizado"_s, Campo("VALOR_LIQUIDO").AsFloat());
    const double liquidado = Q_Baixa.FieldByName(u"VALOR_LIQUIDADO"_s).AsFloat();
    // The foreign liquidated line is printed only when the screen shows it.
    if (LbEstrangeira1->isVisibleTo(this))
        total(u"lblLiquidadoE"_s, LbEstrangeira1->text(), liquidado);
    else
        total(u"lblLiquidadoN"_s, LbNacional->text(), liquidado);
    total(u"lblEmAberto"_s, u"Em Aberto"_s, Q_Baixa.FieldByName(u"VALOR_ABERTO"_s).AsFloat());

    report::Band& rodape = r.addBand(report::BandType::PageFooter, u"ppFooterBand1"_s, Linha);
    Texto(rodape, u"lblSistema"_s, u"KORDA - Sistemas Corporativos"_s, 0, 0, 250);
    auto& emissao = rodape.add<report::SysData>(u"ppSystemVariable1"_s, {260, 0, 200, Linha});
    emissao.data = report::SysDataKind::DateTime;
    emissao.text = u"Emissão : "_s;
    logo.tag = 0;
    auto& pagina = rodape.add<report::SysData>(u"ppSystemVariable2"_s, {480, 0, 80, Linha});
    pagina.data = report::SysDataKind::PageNumber;
    r.beforePrint = [&logo](report::Report&) {
        // A logo that cannot be read leaves the header without it.
        try {
            if (logo.visible && logo.tag == 0)
                if (auto imagem = LogotipoEmpresa())
                    logo.picture = *imagem;
        } catch (const std::exception&) {
        }
    };
    TF_Preview preview(this);
    preview.Execute(r);
}

#include "module/collection/U_Rel_DivergenciaHomologacao.h"

#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"

#include "platform/db/Params.h"
#include "platform/report/Controls.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Units.h"

#include <QImage>

namespace u_rel_divergenciahomologacao {

using report::mmToUnits;

constexpr double kLinha = 5; // mm

report::Label& texto(report::Band& b, const QString& nome, const QString& t, double x, double y, double w,
                     bool negrito = false)
{
    auto& l = b.add<report::Label>(nome, {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(kLinha)});
    l.text = t;
    if (negrito) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(10);
        f.setBold(true);
        l.font = f;
    }
    return l;
}

report::DataText& campo(report::Band& b, const QString& nome, const char* f, double x, double y, double w,
                        bool memo = false)
{
    auto& d = b.add<report::DataText>(nome, {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(kLinha)});
    d.field = QString::fromLatin1(f);
    d.wordWrap = memo;
    d.stretch = memo;
    return d;
}

} // namespace u_rel_divergenciahomologacao

TF_Rel_DivergenciaHomologacao::TF_Rel_DivergenciaHomologacao()
    : Q_DivergenciaHomologacaoBoleto(&BancoDadosRotinas())
{
    namespace u = u_rel_divergenciahomologacao;
    using report::mmToUnits;
    db::Query& q = Q_DivergenciaHomologacaoBoleto;
    q.Name = QStringLiteral("Q_DivergenciaHomologacaoBoleto");
    q.SQL.SetText(QStringLiteral(
        "SELECT D.CAMPO_ALTERADO, D.VALOR_ANTIGO, D.VALOR_NOVO,\n"
        "       EC.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO ESPECIE_COBRANCA_DESCRICAO,\n"
        "       '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ')' || E.RAZAO_SOCIAL RAZAO_SOCIAL,\n"
        "       T.CODIGO_BANCO || ' - ' || B.NOME BANCO_DESCRICAO,\n"
        "       A.CODIGO_AGENCIA || ' - ' || A.NOME AGENCIA_DESCRICAO,\n"
        "       C.NUMERO_CONTA || '-' || C.DIGITO || ' - ' || C.NOME CONTA_DESCRICAO\n"
        "  FROM KORDA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO D\n"
        "  JOIN KORDA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = D.SEQUENCIAL_CONTA_CORRENTE\n"
        "  JOIN KORDA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER\n"
        "  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        "  JOIN KORDA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = D.ID_ESPECIE_COBRANCA\n"
        "  JOIN KORDA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        "  JOIN KORDA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO\n"
        " WHERE D.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE\n"
        "   AND D.ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA\n"
        " ORDER BY D.CAMPO_ALTERADO"));
    m_fonte = std::make_unique<report::DatasetRowSource>(q);

    report::Report& r = ppRelatorio;
    r.name = QStringLiteral("ppRelatorio");
    r.title = QStringLiteral("Divergências Homologação Boleto");
    r.page.paper = QPageSize::Letter;
    r.page.leftMargin = r.page.rightMargin = r.page.topMargin = r.page.bottomMargin = mmToUnits(6.35);
    r.setSource(m_fonte.get());
    const double largura = 215.9 - 2 * 6.35;

    report::Band& cabecalho =
        r.addBand(report::BandType::PageHeader, QStringLiteral("ppHeaderBand1"), mmToUnits(9 * u::kLinha));
    ppImageLogo = &cabecalho.add<report::ImageControl>(QStringLiteral("ppImageLogo"),
                                                       {0, 0, mmToUnits(40), mmToUnits(20)});
    ppLabelTitulo =
        &u::texto(cabecalho, QStringLiteral("ppLabelTitulo"), QString(), 45, 0, largura - 45, true);
    const struct {
        const char* nome;
        const char16_t* rotulo;
        const char* campo;
    } dados[] = {{"Empresa", u"Empresa:", "RAZAO_SOCIAL"},
                 {"Banco", u"Banco:", "BANCO_DESCRICAO"},
                 {"Agencia", u"Agência:", "AGENCIA_DESCRICAO"},
                 {"Conta", u"Conta Corrente:", "CONTA_DESCRICAO"},
                 {"Especie", u"Espécie Cobrança:", "ESPECIE_COBRANCA_DESCRICAO"}};
    double y = u::kLinha;
    for (const auto& d : dados) {
        const QString nome = QString::fromLatin1(d.nome);
        u::texto(cabecalho, QStringLiteral("ppLabel") + nome, QString::fromUtf16(d.rotulo), 45, y, 35, true);
        u::campo(cabecalho, QStringLiteral("ppDBText") + nome, d.campo, 80, y, largura - 80);
        y += u::kLinha;
    }
    y += u::kLinha / 2;
    u::texto(cabecalho, QStringLiteral("ppLabelCampo"), QStringLiteral("Campo Alterado"), 0, y, 60, true);
    u::texto(cabecalho, QStringLiteral("ppLabelAntigo"), QStringLiteral("Valor Antigo"), 62, y, 70, true);
    u::texto(cabecalho, QStringLiteral("ppLabelNovo"), QStringLiteral("Valor Novo"), 134, y, largura - 134,
             true);

    report::Band& detalhe =
        r.addBand(report::BandType::Detail, QStringLiteral("ppDetailBand1"), mmToUnits(u::kLinha));
    u::campo(detalhe, QStringLiteral("ppDBMemoCampo"), "CAMPO_ALTERADO", 0, 0, 60, true);
    u::campo(detalhe, QStringLiteral("ppDBMemoAntigo"), "VALOR_ANTIGO", 62, 0, 70, true);
    u::campo(detalhe, QStringLiteral("ppDBMemoNovo"), "VALOR_NOVO", 134, 0, largura - 134, true);

    report::Band& rodape =
        r.addBand(report::BandType::PageFooter, QStringLiteral("ppFooterBand1"), mmToUnits(u::kLinha));
    u::texto(rodape, QStringLiteral("ppLabelSistema"), QStringLiteral("KOLVARIN Software"), 0, 0, 50);
    u::texto(rodape, QStringLiteral("ppLabelUsuarioRotulo"), QStringLiteral("Usuário:"), 55, 0, 16);
    ppLabelUsuario = &u::texto(rodape, QStringLiteral("ppLabelUsuario"), QString(), 71, 0, 40);
    auto& emissao = rodape.add<report::SysData>(QStringLiteral("ppSystemVariableEmissao"),
                                                {mmToUnits(115), 0, mmToUnits(50), mmToUnits(u::kLinha)});
    emissao.data = report::SysDataKind::DateTime;
    emissao.text = QStringLiteral("Emissão: ");
    emissao.mask = QStringLiteral("dd/mm/yyyy h:nn");
    auto& pagina =
        rodape.add<report::SysData>(QStringLiteral("ppSystemVariablePagina"),
                                    {mmToUnits(largura - 35), 0, mmToUnits(35), mmToUnits(u::kLinha)});
    pagina.data = report::SysDataKind::PageNofM;
    pagina.alignment = report::Alignment::Right;

    r.beforePrint = [this](report::Report&) {
        // Once per report form; a logo that cannot be read is left out.
        if (ppImageLogo->tag != 0)
            return;
        try {
            if (auto logo = LogotipoEmpresa())
                ppImageLogo->picture = *logo;
        } catch (const std::exception&) {
        }
        ppImageLogo->tag = 1;
    };
}

TF_Rel_DivergenciaHomologacao::~TF_Rel_DivergenciaHomologacao() = default;

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao(double SequencialContaCorrente,
                                                                     double IdEspecieCobranca,
                                                                     QWidget* Parent)
{
    db::Query& q = Q_DivergenciaHomologacaoBoleto;
    struct Fecha {
        db::Query& q;
        ~Fecha() { q.Close(); }
    } fecha{q};
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsFloat(SequencialContaCorrente);
    q.ParamByName(QStringLiteral("ID_ESPECIE_COBRANCA")).SetAsFloat(IdEspecieCobranca);
    q.Open();
    ppLabelTitulo->text = QStringLiteral("Divergências Homologação Boleto");
    {
        db::Query usuario(&BancoDadosRotinas());
        usuario.SQL.Add(QStringLiteral("SELECT USER USUARIO FROM DUAL"));
        usuario.Open();
        ppLabelUsuario->text = usuario.Fields(0).AsString();
    }
    TF_Preview preview(Parent);
    preview.Execute(ppRelatorio);
}

#include "platform/edoc/Component.h"
#include "fakes/sefaz/FakeSefaz.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/Reply.h"

#include <gtest/gtest.h>

using fakes::FakeSefaz;

namespace {

const QString chave = QStringLiteral("35240504252011000110550010000007771000007770");

class ComponentTest : public ::testing::Test {
protected:
    edoc::DocumentComponent nfe() const
    {
        edoc::DocumentComponent c(edoc::DocumentKind::Nfe, 1, {sefaz.url(), 2000});
        c.cnpj = QStringLiteral("04252011000110");
        c.uf = QStringLiteral("SP");
        return c;
    }
    QString erroDe(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const edoc::Error& e) {
            return e.message();
        }
        return QStringLiteral("<sem erro>");
    }
    FakeSefaz sefaz;
};

TEST_F(ComponentTest, KeyQuerySendsKeyIssuerAndStateAndReturnsTheReply)
{
    sefaz.answer(FakeSefaz::NfeQuery,
                 FakeSefaz::Answer::status(101, QStringLiteral("Cancelamento de NF-e homologado")));
    const QString reply = nfe().queryByKey(chave);

    ASSERT_EQ(sefaz.requests().size(), 1u);
    const FakeSefaz::Request& r = sefaz.requests()[0];
    EXPECT_EQ(r.path, u"/nfe/consulta");
    EXPECT_EQ(r.field(QStringLiteral("chave")), chave);
    EXPECT_EQ(r.field(QStringLiteral("cnpj")), u"04252011000110");
    EXPECT_EQ(r.field(QStringLiteral("uf")), u"SP");
    EXPECT_EQ(edoc::childText(QStringLiteral("cStat"), reply), QStringLiteral("101"));
    EXPECT_EQ(edoc::childText(QStringLiteral("xMotivo"), reply),
              QStringLiteral("Cancelamento de NF-e homologado"));
    // The queue is used up: the default answer follows.
    EXPECT_EQ(edoc::childText(QStringLiteral("cStat"), nfe().queryByKey(chave)), QStringLiteral("100"));
}

TEST_F(ComponentTest, CteQueryGoesToItsOwnOperation)
{
    edoc::DocumentComponent cte(edoc::DocumentKind::Cte, 1, {sefaz.url(), 2000});
    const QString reply = cte.queryByKey(chave);
    EXPECT_EQ(sefaz.count(FakeSefaz::CteQuery), 1);
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeQuery), 0);
    EXPECT_TRUE(reply.contains(u"<retConsSitCTe>")) << reply.toStdString();
    EXPECT_THROW(cte.sendRecipientEvent({}), edoc::Error);
}

TEST_F(ComponentTest, RecipientEventCarriesEveryField)
{
    edoc::RecipientEvent e;
    e.accessKey = chave;
    e.recipientCnpj = QStringLiteral("11222333000181");
    e.justification = QStringLiteral("Confirmação Manifesto");
    e.dateTime = QStringLiteral("2024-05-31T14:05:09");
    e.timeZone = QStringLiteral("-03:00");
    e.authority = QStringLiteral("91");
    const edoc::AuthorityReply reply = edoc::readReply(nfe().sendRecipientEvent(e));

    EXPECT_EQ(reply.status, u"135");
    EXPECT_EQ(reply.description, u"Evento registrado e vinculado a NF-e");
    EXPECT_EQ(reply.accessKey, chave);
    const FakeSefaz::Request& r = sefaz.requests().at(0);
    EXPECT_EQ(r.path, u"/nfe/evento");
    const std::vector<std::pair<QString, QString>> campos = {
        {QStringLiteral("tipo"), QStringLiteral("1")},
        {QStringLiteral("chave"), chave},
        {QStringLiteral("cnpj"), QStringLiteral("11222333000181")},
        {QStringLiteral("justificativa"), QStringLiteral("Confirmação Manifesto")},
        {QStringLiteral("dataHora"), QStringLiteral("2024-05-31T14:05:09")},
        {QStringLiteral("sequencia"), QStringLiteral("1")},
        {QStringLiteral("fusoHorario"), QStringLiteral("-03:00")},
        {QStringLiteral("orgao"), QStringLiteral("91")},
    };
    for (const auto& [nome, valor] : campos)
        EXPECT_EQ(r.field(nome), valor) << nome.toStdString();
}

TEST_F(ComponentTest, FailuresWithoutUsableAnswerAreErrors)
{
    sefaz.answer(FakeSefaz::NfeQuery, FakeSefaz::Answer::http(503, QStringLiteral("Serviço paralisado")));
    EXPECT_EQ(erroDe([&] { nfe().queryByKey(chave); }),
              u"A SEFAZ respondeu com o erro HTTP 503: Serviço paralisado");

    sefaz.answer(FakeSefaz::NfeQuery, FakeSefaz::Answer::silence());
    edoc::DocumentComponent impaciente(edoc::DocumentKind::Nfe, 1, {sefaz.url(), 300});
    EXPECT_EQ(erroDe([&] { impaciente.queryByKey(chave); }),
              QStringLiteral("A SEFAZ não respondeu em 0.3 segundos (%1nfe/consulta).")
                  .arg(sefaz.url().toString()));

    edoc::DocumentComponent semEndereco(edoc::DocumentKind::Nfe, 1, {QUrl(), 300});
    EXPECT_EQ(erroDe([&] { semEndereco.queryByKey(chave); }),
              u"Endereço do serviço da SEFAZ não configurado ou inválido.");
    edoc::DocumentComponent arquivo(edoc::DocumentKind::Nfe, 1,
                                    {QUrl(QStringLiteral("file:///etc/passwd")), 300});
    EXPECT_EQ(erroDe([&] { arquivo.queryByKey(chave); }),
              u"Endereço do serviço da SEFAZ não configurado ou inválido.");
}

TEST(ReplyTest, SituationLetters)
{
    const std::vector<std::pair<int, const char*>> casos = {
        {1, "A"},   {100, "A"}, {138, "A"}, {3, "C"},   {101, "C"}, {135, "C"},
        {151, "C"}, {103, "P"}, {104, "P"}, {105, "P"}, {204, "P"}, {501, "P"},
        {110, "G"}, {132, "E"}, {656, "X"}, {150, "D"}, {217, "D"}, {0, "D"},
    };
    for (const auto& [codigo, letra] : casos)
        EXPECT_EQ(edoc::situationLetter(codigo), QString::fromUtf8(letra)) << codigo;
}

TEST(ReplyTest, ReadsRootStatusAndEventsLaterOverridingEarlier)
{
    const QString raiz = QStringLiteral("<r><cStat>217</cStat><xMotivo>NF-e não consta</xMotivo></r>");
    EXPECT_EQ(edoc::readReply(raiz).status, u"217");
    EXPECT_EQ(edoc::readReply(raiz).description, u"NF-e não consta");

    const QString eventos = QStringLiteral(
        "<r><retEnvEvento><cStat>128</cStat>"
        "<retEvento><infEvento><cStat>573</cStat><xMotivo>Duplicidade</xMotivo><chNFe>1</chNFe></infEvento></"
        "retEvento>"
        "<retEvento><infEvento><cStat>135</cStat><xMotivo>Registrado</xMotivo></infEvento></retEvento>"
        "</retEnvEvento></r>");
    const edoc::AuthorityReply r = edoc::readReply(eventos);
    EXPECT_EQ(r.status, u"135");
    EXPECT_EQ(r.description, u"Registrado");
    EXPECT_EQ(r.accessKey, u"1");

    for (const QString& vazio :
         {QString(), QStringLiteral("não é xml"), QStringLiteral("<?xml version=\"1.0\"?>")}) {
        const edoc::AuthorityReply e = edoc::readReply(vazio);
        EXPECT_TRUE(e.status.isEmpty() && e.description.isEmpty() && e.accessKey.isEmpty());
        EXPECT_FALSE(edoc::childText(QStringLiteral("cStat"), vazio).has_value());
    }
    EXPECT_FALSE(edoc::childText(QStringLiteral("cStat"), QStringLiteral("<r><x>1</x></r>")).has_value());
    EXPECT_EQ(edoc::childText(QStringLiteral("cStat"), QStringLiteral("<r><cStat></cStat></r>")), QString());
}

} // namespace

#include "EdocFixture.h"

namespace {

TEST_F(EdocTest, TheDatabaseValuesWinOverTheSettingsFile)
{
    TodosArquivos();
    Parametros(1, QStringLiteral("m"), QStringLiteral("/db/cert.pfx"), QStringLiteral("/db/logo.bmp"));
    const auto nfe = CriaComponenteNFe(1);
    EXPECT_EQ(nfe->kind(), edoc::DocumentKind::Nfe);
    EXPECT_EQ(nfe->configFile(), QDir(pasta.path()).filePath(QStringLiteral("nfeConfig.ini")));
    EXPECT_FALSE(nfe->updateServerList);
    EXPECT_EQ(nfe->cnpj, u"11222333000181");
    EXPECT_EQ(nfe->uf, u"SP");
    EXPECT_EQ(nfe->certificatePath, u"/db/cert.pfx");
    EXPECT_EQ(nfe->certificatePassword, u"senha-do-banco");
    EXPECT_EQ(nfe->auxiliaryDocument().logo, u"/db/logo.bmp");

    const auto nfce = CriaComponenteNFCe(1);
    EXPECT_EQ(nfce->configFile(), QDir(pasta.path()).filePath(QStringLiteral("nfceConfig.ini")));
    EXPECT_EQ(nfce->auxiliaryDocument().logo, u"/db/logo.bmp");
}

TEST_F(EdocTest, AnEmptyLogoLeavesTheFilesLogo)
{
    TodosArquivos();
    Parametros(1, QString());
    const auto cte = CriaComponenteCTe(1);
    EXPECT_EQ(cte->auxiliaryDocument().logo, u"/arquivo/logo.bmp");
    EXPECT_EQ(cte->certificatePath, u"/db/cert.pfx");
}

TEST_F(EdocTest, WithoutTheSettingsFileTheComponentIsLeftAlone)
{
    Parametros(1, QString());
    const auto nfe = CriaComponenteNFe(1);
    EXPECT_TRUE(nfe->updateServerList);
    EXPECT_TRUE(nfe->configFile().isEmpty());
    EXPECT_TRUE(nfe->cnpj.isEmpty());
    EXPECT_TRUE(nfe->certificatePassword.isEmpty());
    // The parameters were loaded all the same.
    EXPECT_EQ(ParametrosEmpresa().CNPJ, u"11222333000181");
}

TEST_F(EdocTest, ACompanyWithoutParametersGetsEmptyValues)
{
    TodosArquivos();
    EXPECT_EQ(RetornaMensageiro(1), QString());
    const auto nfe = CriaComponenteNFe(1);
    EXPECT_EQ(nfe->cnpj, QString());
    EXPECT_EQ(nfe->uf, QString());
    EXPECT_EQ(nfe->certificatePath, QString());
    EXPECT_EQ(nfe->certificatePassword, QString());
}

TEST_F(EdocTest, TwoCompaniesGiveTwoIndependentComponents)
{
    TodosArquivos();
    Parametros(1, QStringLiteral("M"));
    Parametros(2, QString());
    const auto a = CriaComponenteCTe(1);
    const auto b = CriaComponenteCTe(2);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->cnpj, u"11222333000181");
    EXPECT_EQ(b->cnpj, u"11222333000262");
    EXPECT_EQ(b->uf, u"AM");
    EXPECT_EQ(a->companyCode(), 1);
    // The kept values are the last company's; the transport is read alone.
    EXPECT_EQ(ParametrosEmpresa().CNPJ, u"11222333000262");
    EXPECT_EQ(RetornaMensageiro(1), u"M");
    EXPECT_EQ(ParametrosEmpresa().CNPJ, u"11222333000262");
}

TEST_F(EdocTest, AnUnreadableSettingsFileIsAnError)
{
    QDir(pasta.path()).mkdir(QStringLiteral("nfeConfig.ini"));
    Parametros(1, QString());
    EXPECT_THROW(CriaComponenteNFe(1), edoc::Error);
}

} // namespace

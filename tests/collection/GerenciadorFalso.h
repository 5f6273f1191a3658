#pragma once

#include "module/fiscal_docs/U_ImplementsEdoc.h"

#include "platform/db/Query.h"

#include <QTextEdit>

#include <memory>

// A manager that is only a showing form with one visible page, installed as
// the web-API or the native manager's global reference while it lives.
class GerenciadorFalso : public IImplementsEdoc {
public:
    GerenciadorFalso(bool exibido, TPaginaEdoc pagina)
        : m_exibido(exibido)
        , m_pagina(pagina)
    {
    }
    bool FormularioExibido() const override { return m_exibido; }
    bool PaginaVisivel(TPaginaEdoc Pagina) const override { return Pagina == m_pagina; }

    void parametroControleDataFaturamento(int, const QString&, int) override {}
    void gerenciarRomaneio() override {}
    void gerenciarCTe() override {}
    void gerenciarMDFe() override {}
    void gerenciarViagem() override {}
    void gerenciarNFSe(int) override {}
    void gerenciarOrdemCompra(int) override {}
    TNFe gerenciarNFe(int) override { return {}; }
    void fncSetIdentificador(const QString&) override {}
    void fncSetEmitenteCTe(double) override {}
    db::Query& selecionarNFe() override { return m_query; }
    db::Query& selecionarCTe() override { return m_query; }
    db::Query& Q_NFeSelecionada() override { return m_query; }
    QTextEdit& RichProgresso() override { return m_log; }
    void resolverNFeFacade(db::Query&) override {}

private:
    bool m_exibido;
    TPaginaEdoc m_pagina;
    db::Query m_query;
    QTextEdit m_log;
};

// Holds a manager in a global reference for the test's scope.
class GerenciadorInstalado {
public:
    GerenciadorInstalado(std::weak_ptr<IImplementsEdoc>& referencia, std::shared_ptr<IImplementsEdoc> g)
        : m_referencia(referencia)
        , m_gerenciador(std::move(g))
    {
        m_referencia = m_gerenciador;
    }
    ~GerenciadorInstalado() { m_referencia.reset(); }
    GerenciadorInstalado(const GerenciadorInstalado&) = delete;
    GerenciadorInstalado& operator=(const GerenciadorInstalado&) = delete;

private:
    std::weak_ptr<IImplementsEdoc>& m_referencia;
    std::shared_ptr<IImplementsEdoc> m_gerenciador;
};

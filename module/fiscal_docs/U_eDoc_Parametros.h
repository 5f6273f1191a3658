#pragma once

#include "platform/edoc/Component.h"

#include <QString>

#include <memory>

// The company's e-document parameters (KORDA_NFE.PARAMETROS with the
// company's tax number and state) and the configuration of the document
// components from them.
//
// CarregaParametrosEmpresa keeps six values for the last company loaded
// (module-wide, overwritten by every load, cleared by LimpaParametrosEmpresa
// when the module unloads). The certificate password among them is handed
// to the components only: it is never written to a message or a log.

struct TParametrosEdoc {
    QString MENSAGEIRO; // "M": the document-manager service; anything else: the components in process
    QString CNPJ;
    QString UF;
    QString CaminhoCertificado;
    QString SenhaCertificado;
    QString arquivo_logo;
};

void CarregaParametrosEmpresa(double codigoEmpresa);
const TParametrosEdoc& ParametrosEmpresa();
void LimpaParametrosEmpresa();
// MENSAGEIRO alone; empty when the company has no parameter row. Leaves the kept values alone.
QString RetornaMensageiro(int codigoEmpresa);

// The settings file of each kind: "nfeConfig.ini", "cteConfig.ini",
// "mdfeConfig.ini", "nfceConfig.ini" in the host program's folder.
QString ArquivoConfiguracaoComponente(edoc::DocumentKind kind);
// The folder the settings files are looked for in; empty: the host
// program's folder (tests point it elsewhere).
void DefinePastaConfiguracaoComponentes(const QString& pasta);

// Without the settings file, silent: the component keeps what it had.
// Otherwise: no server-list refresh, the file, then the kept tax number,
// state, certificate path and password over the file's, and the kept logo
// when there is one.
void ConfiguraComponenteNFe(edoc::DocumentComponent& componente);
void ConfiguraComponenteCTe(edoc::DocumentComponent& componente);
void ConfiguraComponenteMDFe(edoc::DocumentComponent& componente);
void ConfiguraComponenteNFCe(edoc::DocumentComponent& componente);

// A new component for the company, its parameters loaded and configured; the caller owns it.
std::unique_ptr<edoc::DocumentComponent> CriaComponenteNFe(int codigoEmpresa);
std::unique_ptr<edoc::DocumentComponent> CriaComponenteCTe(int codigoEmpresa);
std::unique_ptr<edoc::DocumentComponent> CriaComponenteNFCe(int codigoEmpresa);

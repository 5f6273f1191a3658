#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Database;
class Params;
} // namespace db

namespace hostdb {

// The e-document manager's demo: company 1 issues through the
// document-manager service (messenger "M") at 127.0.0.1 and the port in
// KORDA_EDOC_DEMO_PORTA (the host starts that service), with the outgoing
// NF-e 5501 (authorised), 5502 (typing) and 5503 (cancelled) of load list
// 9050, and invoice 1520's own NF-e 9010 (authorised).
void registerGerenciadorDemoData();
void fillGerenciadorDemoData(db::Database& database);

// The company's login at the demo service.
inline constexpr char16_t DemoEdocCnpj[] = u"12345678000195";
inline constexpr char16_t DemoEdocGrupo[] = u"DEMO";
inline constexpr char16_t DemoEdocUsuario[] = u"demo";
inline constexpr char16_t DemoEdocSenha[] = u"demo";
// Binds :PORTA (KORDA_EDOC_DEMO_PORTA, null when unset), :GRUPO, :USUARIO
// and :SENHA of a statement that writes that login.
void bindDemoEdocLogin(db::Params& params);

// The demo's NF-e as the service knows them.
struct DemoEdocDocumento {
    int idNotaFiscal;
    int numero;
    QString chave;
    QString situacao; // the service's word
};
std::vector<DemoEdocDocumento> demoEdocDocumentos();

} // namespace hostdb

#pragma once

namespace hostdb {

// The e-document manager's CT-e demo: company 1's own CT-e 801 (typing,
// ready to send), 802 (processing) and 803 (authorised), closed, on trip
// 9150 of the company's issuer entity 9150.
void registerCteDemoData();

inline constexpr int DemoCteDigitacao = 9101;
inline constexpr int DemoCteViagem = 9150;

} // namespace hostdb

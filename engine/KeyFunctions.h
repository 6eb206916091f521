#pragma once
// The computing key functions, named after the key codes of their sequence (Key4410 is STO then ÷).
// They take their operand from Calculator::parVal, print while Global_Variables::bPrint is set, post
// a pending error on refusal and end with Calculator::EndOfEditing. Declared in the engine so the
// dispatch tables never include functions/, which defines them, one .cpp per group.

namespace Tarvo {
struct ReadyOperand;
}

namespace Calculator {

// Arithmetic, stack and number-part keys (Arithmetic.cpp)
void Key10();   // ÷
void Key11();   // √x
void Key15();   // 1/x
void Key20();   // ×
void Key30();   // −
void Key33();   // R↓
void Key34();   // x⇄y
void Key36();   // ENTER
void Key40();   // +
void Key4216(); // π
void Key4244(); // FRAC
void Key4311(); // x²
void Key4314(); // %
void Key4315(); // Δ%
void Key4316(); // ABS
void Key4333(); // R↑
void Key4334(); // RND
void Key4336(); // LSTx
void Key4344(); // INT

// Tests, loop counters, flags, display formats and USER mode (TestsFlagsFormats.cpp)
void Key4205(); // DSE
void Key4206(); // ISG
void Key4207(); // FIX n
void Key4208(); // SCI n
void Key4209(); // ENG n
void Key4210(); // x≤y?
void Key4220(); // x>y?
void Key4230(); // x≠y?
void Key4240(); // x=y?
void Key4245(); // USER
void Key4304(); // SF n
void Key4305(); // CF n
void Key4306(); // FS? n
void Key4310(); // x<0?
void Key4320(); // x>0?
void Key4330(); // x≠0?
void Key4340(); // x=0?

// Powers, logarithms and hyperbolic functions (PowersLogs.cpp)
void Key12();   // eˣ
void Key13();   // 10ˣ
void Key14();   // yˣ
void Key4222(); // HYP SIN, COS, TAN
void Key4312(); // LN
void Key4313(); // LOG
void Key4322(); // HYP⁻¹ SIN, COS, TAN

// Trigonometry, coordinates, angle and time conversions, angle modes (Trigonometry.cpp)
void Key23();   // SIN
void Key24();   // COS
void Key25();   // TAN
void Key4202(); // →HMS
void Key4203(); // →RAD
void Key4226(); // →R
void Key4302(); // →H
void Key4303(); // →DEG
void Key4307(); // DEG
void Key4308(); // RAD
void Key4309(); // GRAD
void Key4323(); // SIN⁻¹
void Key4324(); // COS⁻¹
void Key4325(); // TAN⁻¹
void Key4326(); // →P

// Statistics (Statistics.cpp)
void Key4232(); // CLEAR Σ
void Key4248(); // ŷ,r
void Key4249(); // L.R.
void Key4300(); // x̄
void Key4348(); // s
void Key4349(); // Σ−
void Key4549(); // RCL Σ
void Key49();   // Σ+

// Probability and random numbers (Probability.cpp)
void Key4200(); // x!
void Key4201(); // Py,x
void Key4236(); // RAN#
void Key4301(); // Cy,x
void Key4436(); // STO RAN#
void Key4536(); // RCL RAN#

// Storage registers and indirect addressing (Storage.cpp)
void Key4204(); // x⇄I
void Key4223(); // x⇄(i)
void Key4224(); // (i)
void Key4225(); // I
void Key4234(); // CLEAR REG
void Key44();   // STO n
void Key4410(); // STO ÷
void Key4414(); // STO yˣ
void Key4420(); // STO ×
void Key4424(); // STO (i)
void Key4425(); // STO I
void Key4430(); // STO −
void Key4440(); // STO +
void Key4448(); // STO • n
void Key45();   // RCL n
void Key4510(); // RCL ÷
void Key4514(); // RCL yˣ
void Key4520(); // RCL ×
void Key4524(); // RCL (i)
void Key4525(); // RCL I
void Key4530(); // RCL −
void Key4540(); // RCL +
void Key4548(); // RCL • n

// The register keys above with their register read once by the runner
// (Tarvo::ReadyFn): value is the register index the operand names.
void Key44At(const Tarvo::ReadyOperand& reg);
void Key45At(const Tarvo::ReadyOperand& reg);
void Key4448At(const Tarvo::ReadyOperand& reg);
void Key4548At(const Tarvo::ReadyOperand& reg);
void Key4410At(const Tarvo::ReadyOperand& reg);
void Key4414At(const Tarvo::ReadyOperand& reg);
void Key4420At(const Tarvo::ReadyOperand& reg);
void Key4430At(const Tarvo::ReadyOperand& reg);
void Key4440At(const Tarvo::ReadyOperand& reg);
void Key4510At(const Tarvo::ReadyOperand& reg);
void Key4514At(const Tarvo::ReadyOperand& reg);
void Key4520At(const Tarvo::ReadyOperand& reg);
void Key4530At(const Tarvo::ReadyOperand& reg);
void Key4540At(const Tarvo::ReadyOperand& reg);

} // namespace Calculator

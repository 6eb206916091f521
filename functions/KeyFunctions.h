#pragma once
// The computing key functions, named after the key codes of their sequence
// (Key4410 is STO then ÷). They take their operand from Calculator::parVal,
// write tape rows while Global_Variables::bPrint is set, post a pending error
// on refusal and end with Calculator::EndOfEditing. One .cpp per group.

namespace Calculator {

// Arithmetic, stack and number-part keys (Arithmetic.cpp)
void Key10();
void Key11();
void Key15();
void Key20();
void Key30();
void Key33();
void Key34();
void Key36();
void Key40();
void Key4216();
void Key4244();
void Key4311();
void Key4314();
void Key4315();
void Key4316();
void Key4333();
void Key4334();
void Key4336();
void Key4344();

// Tests, loop counters, flags, display formats and USER mode (TestsFlagsFormats.cpp)
void Key4205();
void Key4206();
void Key4207();
void Key4208();
void Key4209();
void Key4210();
void Key4220();
void Key4230();
void Key4240();
void Key4245();
void Key4304();
void Key4305();
void Key4306();
void Key4310();
void Key4320();
void Key4330();
void Key4340();

// Powers, logarithms and hyperbolic functions (PowersLogs.cpp)
void Key12();
void Key13();
void Key14();
void Key4222();
void Key4312();
void Key4313();
void Key4322();

// Trigonometry, coordinates, angle and time conversions, angle modes (Trigonometry.cpp)
void Key23();
void Key24();
void Key25();
void Key4202();
void Key4203();
void Key4226();
void Key4302();
void Key4303();
void Key4307();
void Key4308();
void Key4309();
void Key4323();
void Key4324();
void Key4325();
void Key4326();

// Statistics (Statistics.cpp)
void Key4232();
void Key4248();
void Key4249();
void Key4300();
void Key4348();
void Key4349();
void Key4549();
void Key49();

// Probability and random numbers (Probability.cpp)
void Key4200();
void Key4201();
void Key4236();
void Key4301();
void Key4436();
void Key4536();

// Storage registers and indirect addressing (Storage.cpp)
void Key4204();
void Key4223();
void Key4224();
void Key4225();
void Key4234();
void Key44();
void Key4410();
void Key4414();
void Key4420();
void Key4424();
void Key4425();
void Key4430();
void Key4440();
void Key4448();
void Key45();
void Key4510();
void Key4514();
void Key4520();
void Key4524();
void Key4525();
void Key4530();
void Key4540();
void Key4548();

} // namespace Calculator

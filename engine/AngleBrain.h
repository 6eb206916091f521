#pragma once
// One angle for one computation: built from a number in a unit, it gives the
// angle back in any unit, its sine, cosine and tangent (exact at multiples of a
// right angle) and the inverse functions and the polar angle in the angle mode.

#include <string_view>

// Units: "DEG", "GRAD", "RAD", "%" (slope in percent), "DMS" (D.MMSSss),
// "DMd" (D.MMmmm); any other text counts as radians.
class AngleBrain {
public:
    // An angle given in degrees or grads is kept in its unit: reading it back
    // (→H after →H.MS) returns the number exactly, and the trigonometry reduces
    // it by whole turns exactly before anything is rounded.
    enum class Stored { Radians, Degrees, Grads };

    AngleBrain(double x, std::string_view unit);

    // The angle in radians.
    double value() const;
    double ValueInUnit(std::string_view unit) const;

    double angleSIN() const;
    double angleCOS() const;
    double angleTAN() const;

    // These replace the angle and return it in Global_Variables::angMode.
    // angleASIN and angleACOS refuse |x| > 1 with a pending error and return x.
    double angleASIN(double x);
    double angleACOS(double x);
    double angleATAN(double x);
    double PolarAngle(double x, double y);

private:
    double degrees() const;
    double inMode(double radians);

    double angle_ = 0;
    Stored stored_ = Stored::Radians;
};

// Things placed in the room on the CPU the way GL's matrix stack places them, so that many small
// things (limbs, sprites) go to GL in one draw and still fill the pixels they filled when each was
// drawn under its own matrices. GL's stack turns each glTranslated, glRotated and glScaled into
// floats and multiplies its matrix onto the current one in float, the rotation built from the
// float sine and cosine of the angle; the vertex stage then takes each corner through the product
// of the projection and that model-view matrix, its sums left to right. A model transform keeps
// the same matrices in the same floats, works out where the vertex stage would have put a corner,
// and names the point in the eye's coordinates that lands there (or as near as floats allow) when
// drawn under an identity model-view matrix: the draw gets the very clip coordinates the matrix
// stack gave (GL's lighting, worked in other coordinates, may round a lit colour differently).
// Its normals are turned into the eye's coordinates too. The arithmetic is that of
// Mesa's software renderer, on which the game's pictures are checked; any other renderer gets
// the same places to within its own rounding. Reads GL's matrices once, when made.
#pragma once

class model_transform {
public:
    // Both matrices the identity.
    model_transform();
    // GL's current model-view and projection matrices.
    static model_transform current();

    // As glTranslated, glRotated (degrees, about the axis x y z) and glScaled do to the current
    // model-view matrix: the new step applies to a corner first.
    void translate(double x, double y, double z);
    void rotate(double degrees, double x, double y, double z);
    void scale(double x, double y, double z);

    // The model-view matrix as it stands, column by column.
    const float* model_view() const { return modelview; }

    // Where to send a corner at (x, y, z) under an identity model-view matrix (and the same
    // projection) for the clip coordinates the matrix stack would give it: x y z w, w within a
    // few steps of a float of 1.
    void place(float x, float y, float z, float out[4]) const;
    // The normal GL would light a corner with, given (x, y, z) under the matrix stack: turned by
    // the inverse of the model-view matrix, transposed, and not made unit length again.
    void turn_normal(float x, float y, float z, float out[3]) const;

private:
    float modelview[16] = {};   // column by column, as GL keeps its matrices
    float projection[16] = {};  // likewise
    float whole[16] = {};       // the projection times the model-view, as GL forms it
    bool scaled = false;        // scale() changed a size
    // The viewport's and the depth range's half sizes and middles, x y z: the window's scale.
    float half_size[3] = {1, 1, 1};
    float middle[3] = {0, 0, 0};
    void multiply(const float (&by)[16]);
    void form_whole();
};

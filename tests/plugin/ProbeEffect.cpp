// The probe effect and its registration: the test executable is a plugin
// library of its own, so tests drive it through plugMain as a host would and
// still reach the instance behind the id.
#include "tests/plugin/ProbeEffect.h"

#include <GL/glew.h>

#include "ffgl/PluginRegistration.h"
#include "gl/FullscreenTriangle.h"
#include "plugin/PluginIdentity.h"

namespace probe {

namespace {

// Writes uRes / 255 to red and green, with blue and alpha at 1, so a 64x32 output reads back as
// the bytes 64, 32, 255, 255.
const char* const kProbeFragment = R"GLSL(#version 410 core
uniform vec2 uRes;
out vec4 fragColour;
void main() { fragColour = vec4(uRes / 255.0, 1.0, 1.0); }
)GLSL";

// The sixth field is 0, where ColourFirst uses 1, and the tests expect this probe to take one
// input.
const tolix::PluginDescriptor kProbeDescriptor = {
    "PRB1", "Probe", "Probe", "probe", "0.0.1", 0, "Test effect",
};

// The registration is a namespace-scope object, constructed during static initialisation, so
// plugMain already has the ProbeEffect factory when a test first calls it.
const ffgl::PluginRegistration registration(ffgl::createInstance<ProbeEffect>,
                                            tolix::pluginIdentity(kProbeDescriptor, "tests"));

}  // namespace

bool ProbeEffect::initSucceeds = true;
RenderAction ProbeEffect::renderAction = RenderAction::Nothing;

// action_ copies the static at construction, so a later change to renderAction affects only
// instances made afterwards.
ProbeEffect::ProbeEffect() : EffectPlugin(kProbeDescriptor), action_(renderAction) {
    // Declaration order fixes the indices 0 to 11; the colour takes three of them, so Label is 9
    // and Loose is 11.
    trigger = addEvent("Fire", "Triggers");
    trigger2 = addEvent("Fire Too", "Triggers");
    scale = addFloat("Scale", 2.5f, 0.2f, 10.0f, "Shape");
    count = addInt("Count", 3, 1, 8, "Shape");
    flag = addBool("Flag", true, "Shape");
    mode = addOption("Mode", {"a", "b", "c", "d", "e", "f", "g"}, 6, "Shape");
    tint = addColour("Tint", 0.25f, 0.5f, 0.75f, "Colour");
    label = addText("Label", nullptr, "Text");
    note = addText("Note", "abc", "Text");
    ungrouped = addFloat("Loose", 0.5f, 0.0f, 1.0f);
}

ProbeEffect::~ProbeEffect() = default;

bool ProbeEffect::onInitGL() {
    ++initCalls;
    // A failed build returns false at once; otherwise the resources are made even when
    // initSucceeds is false, so failure mode still has something for onDeInitGL to release.
    if (!program_.build("probe", {tolix::kFullscreenVertexShader}, {kProbeFragment}))
        return false;
    resolution_ = program_.uniformLocation("uRes");
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenBuffers(1, &buffer_);
    glGenVertexArrays(1, &vertexArray_);
    // The state is left untidy before returning, so the base must restore the host's state on the
    // failing path as well as the succeeding one.
    makeStateUntidy();
    return initSucceeds;
}

void ProbeEffect::onDeInitGL() {
    ++deInitCalls;
    // The release also untidies the state, so DeInitGL must hand the host's state back after the
    // hook runs.
    makeStateUntidy();
    // A program in use survives its deletion until it is unbound, so this also
    // checks that the base unbinds it.
    program_.release();
    if (texture_)
        glDeleteTextures(1, &texture_);
    if (buffer_)
        glDeleteBuffers(1, &buffer_);
    if (vertexArray_)
        glDeleteVertexArrays(1, &vertexArray_);
    // The names are zeroed after deletion so a later release deletes nothing again.
    texture_ = buffer_ = vertexArray_ = 0;
}

void ProbeEffect::onRender() {
    ++renderCalls;
    // Records what the base reports during onRender, so tests can compare it with what the host
    // sent.
    seen.outputWidth = outputWidth();
    seen.outputHeight = outputHeight();
    seen.effectTime = effectTime();
    seen.frameDelta = frameDelta();
    seen.tempo = tempo();
    seen.beatPosition = beatPosition();
    seen.beatCount = clock().beatCount();
    seen.inputTexture = inputTexture();
    seen.inputWidth = hostFrame().inputWidth();
    seen.inputHeight = hostFrame().inputHeight();
    seen.inputMaxU = inputMaxU();
    seen.inputMaxV = inputMaxV();
    seen.hostFramebuffer = hostFramebuffer();
    switch (action_) {
        case RenderAction::Nothing:
            break;
        case RenderAction::DirtyState:
            makeStateUntidy();
            break;
        case RenderAction::DrawFullscreen: {
            // One full-screen triangle, with "uRes" set to the output size.
            glUseProgram(program_.program());
            glUniform2f(resolution_, static_cast<float>(outputWidth()),
                        static_cast<float>(outputHeight()));
            glBindVertexArray(vertexArray_);  // no attributes
            // Three vertices with no attributes make the full-screen triangle.
            glDrawArrays(GL_TRIANGLES, 0, 3);
            // Only the vertex array is unbound here; the program stays in use for the base to
            // reset.
            glBindVertexArray(0);
            break;
        }
    }
}

void ProbeEffect::onTextChanged(int index) {
    // Keeps every index in call order, so tests can count changes and see repeats.
    textChanges.push_back(index);
}

void ProbeEffect::makeStateUntidy() {
    glUseProgram(program_.program());
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer_);
    // Binds the probe texture on units 0 to 7, then leaves unit 5 active, so restoring only the
    // first unit or only the active unit would leave traces.
    for (GLenum unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture_);
    }
    glActiveTexture(GL_TEXTURE5);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBlendEquation(GL_MAX);
    // Binds the default framebuffer and a tiny viewport, so a host rendering to its own target
    // would draw to the wrong place if these were not restored.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(1, 2, 3, 4);
}

}  // namespace probe
